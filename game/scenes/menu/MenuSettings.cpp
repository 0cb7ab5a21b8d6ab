// The settings panel: sound, the player's name, the language drop-down (which restarts the
// game in the new language), the tutorial again and the shipped texts.
#include "game/frontend/LinkButton.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/PlayerName.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/localisation/LangDropDown.hpp"
#include "game/online/LeaderboardServerLabel.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"

namespace spin::menu {

using namespace ui;

namespace {

// Width of the two fields and their captions. In the card of 900 units it leaves 70 at each side,
// so the rows run from x -380 to 380; the narrower rows repeat that left edge by hand, as the
// sound caption does with -120 - 520 / 2 = -380.
constexpr float kRowWidth = 760.0f;

void caption(UiBuilder& ui, SceneObject* card, std::string name, float y, std::string_view key) {
    ui.words(std::move(name), card, {kTop, {0, y}, {kRowWidth, 60}}, key,
             {theme::kBody, theme::kTextSecondary, true, HorizontalAlign::Left});
}

// A dark field to write in or to pick from.
SceneObject* field(UiBuilder& ui, SceneObject* card, std::string name, float y) {
    Image* back = ui.image(std::move(name), card, {kTop, {0, y}, {kRowWidth, 112}}, "TextField", true);
    // Stretches the sprite over the whole row instead of keeping its own proportions.
    back->preserveAspect = false;
    // The caller adds its InputField or Dropdown to this same object, so the image is the
    // control's own face.
    return &back->object();
}

// The button gets an empty command; what a press opens is described by the LinkButton on the same
// object. The button is returned so that the caller can match the type size of both links.
Button* link(UiBuilder& ui, SceneObject* card, std::string name, float x, std::string_view caption,
             std::string_view url, std::string_view titleKey, std::string_view asset, TextPanel& texts) {
    Button* b =
        ui.captionButton(std::move(name), card, {kBottom, {x, 300}, {370, 124}}, "ButtonBlue", caption, "");
    auto* l = b->object().add<LinkButton>();
    // The parameters are views that own no characters, so strings are made from them for the
    // component, which outlives this call.
    l->url = std::string(url);
    l->titleKey = std::string(titleKey);
    l->textAsset = std::string(asset);
    l->textPanel = &texts;
    return b;
}

}  // namespace

// Rows are placed from the card's top edge, the texts and the back button from its bottom edge, so
// a change of the card's height moves the two groups against each other. `texts` must exist before
// this call because the links keep a pointer to it; buildMenuScene therefore creates it first and
// moves it to the front later.
void buildSettingsPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m, TextPanel& texts) {
    SceneObject* p = screen(ui, canvas, "SettingsPanel", true);
    m.settingPanel = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 60}, {900, 1500});
    dialogHeader(ui, card, "settings.title");

    // The face shows the current state; pressing it switches to the other one.
    ui.words("SoundCaption", card, {kTop, {-120, -232}, {520, 70}}, "settings.sound",
             {theme::kBody, theme::kText, true, HorizontalAlign::Left});
    // Both buttons take the same spot, so they would overlap if shown together; the menu gets a
    // reference to each.
    m.SoundOn = ui.button("SoundOn", card, {kTop, {290, -232}, {140, 140}}, "IconSoundOn", "SoundOn");
    m.SoundOff = ui.button("SoundOff", card, {kTop, {290, -232}, {140, 140}}, "IconSoundOff", "SoundOff");

    caption(ui, card, "NameCaption", -360, "settings.name");
    // 90 units below its caption: the caption ends at -390 and the field, 112 high, starts at
    // -394. The language row keeps the same distance.
    SceneObject* name = field(ui, card, "PlayerName", -450);
    auto* input = name->add<InputField>();
    input->characterLimit = kMaxPlayerNameLength;
    input->fontSize = theme::kBody;
    input->textColor = theme::kText;
    input->padding = 36.0f;
    // The Ref is tested at each call, so an edit that ends after the menu is gone does nothing.
    // The text passed in is ignored.
    input->onEndEdit.push_back([menu = Ref<MainMenuManager>(&m)](const std::string&) {
        if (MainMenuManager* mm = menu.get()) mm->OnEndEditPlayerName();
    });
    m.playerNameInputField = input;

    caption(ui, card, "LanguageCaption", -580, "settings.language");
    SceneObject* language = field(ui, card, "LanguageDropDown", -670);
    // A chevron says that it opens a list.
    ui.image("Opens", language, {kRight, {-60, 0}, {72, 72}}, "IconNext")->object().setLocalRotation(-90.0f);
    auto* drop = language->add<Dropdown>();
    drop->fontSize = theme::kBody;
    drop->textColor = theme::kText;
    drop->itemHeight = 96.0f;
    drop->listColor = Color::hex(0x2c2f6eff);
    drop->selectedColor = Color::hex(0x3d46b8ff);
    // Only the look is set above; the entries are left to this call.
    makeLanguageDropDown(*drop);

    ui.captionButton("Tutorial", card, {kTop, {0, -835}, {600, 120}}, "ButtonOrange", "settings.tutorial",
                     "Tutorial", "IconRestart");

    // Which board the scores go to: the device's own one looks like the online one otherwise.
    ui.words("LeaderboardCaption", card, {kTop, {-225, -975}, {310, 56}}, "settings.leaderboard",
             {theme::kSmall, theme::kTextSecondary, true, HorizontalAlign::Left});
    // Starts blank, as LeaderboardServerLabel supplies the words. Its left edge, 160 - 230 = -70,
    // is where the caption ends.
    ui.label("LeaderboardInUse", card, {kTop, {160, -975}, {460, 56}}, "",
             {theme::kSmall, theme::kText, false, HorizontalAlign::Left})
        ->object()
        .add<LeaderboardServerLabel>();

    ui.words("TextsCaption", card, {kBottom, {0, 400}, {kRowWidth, 56}}, "settings.texts",
             {theme::kSmall, theme::kTextSecondary, true});
    // The braces build the links from left to right. Each is 370 wide, so they span -380 to -10
    // and 10 to 380, flush with the rows above.
    ui.sameType(*card, {link(ui, card, "TermsLink", -195, "settings.terms", kTermsUrl, "entry.termsTitle",
                             "Texts/Terms", texts),
                        link(ui, card, "PrivacyLink", 195, "settings.privacy", kPrivacyUrl,
                             "entry.privacyTitle", "Texts/Privacy", texts)});

    ui.captionButton("SettingBack", card, {kBottom, {0, 120}, {420, 140}}, "ButtonBlue", "common.back",
                     "SettingBack", "IconBack");
    appearWith(*p, card);
}

}  // namespace spin::menu
