// The language panel (six language buttons and the way to the country list), the country
// list itself, and the start-up chooser that a first entry shows.
//
// A language button is named after its language ("English", ...) and names it in its own
// words; its image is what changeSelectedlanguageBtnColor tints. A country entry carries its
// flag, a button and, as its first child, the country's name, in the order of the flag
// sprites (art/SpriteCatalog.hpp), so that the online country list can take them over.
#include <cctype>
#include <optional>
#include <string>

#include "game/art/SpriteCatalog.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/online/CountryList.hpp"
#include "game/online/OnFlagClick.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/ChosenMark.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Text.hpp"

namespace spin::menu {

using namespace ui;

namespace {

constexpr Vec2 kLanguageButton{400, 130};
constexpr Vec2 kFlag{150, 112};
// A country's name is wider than its flag; it keeps a gap to its neighbours, and the
// outer columns' names stay inside the list (4 columns of 224 units in 900).
constexpr float kCountryGap = 74.0f;
constexpr Vec2 kCountryName{kFlag.x + kCountryGap - 12.0f, 108};

// The six buttons, two to a row from `top` down.
std::vector<Ref<SceneObject>> languageButtons(UiBuilder& ui, SceneObject* card, float top,
                                              MainMenuManager& m) {
    std::vector<Ref<SceneObject>> list;
    std::vector<Text*> captions;
    for (const LanguageCode& l : kLanguages) {
        const float x = l.index % 2 == 0 ? -212.0f : 212.0f;
        const float y = top - 155.0f * static_cast<float>(l.index / 2);
        Button* b = ui.numberButton(std::string(l.button), card, {kTop, {x, y}, kLanguageButton},
                                    "ButtonGray", l.ownName, "");
        captions.push_back(b->object().findChild("Caption")->get<Text>());
        addChosenMark(ui, b->object(), {kCentre, {}, kLanguageButton + Vec2{24, 24}});
        b->onClick.push_back([menu = Ref<MainMenuManager>(&m), name = std::string(l.button)] {
            if (MainMenuManager* mm = menu.get()) mm->ClickToSelectLanguage(name);
        });
        list.emplace_back(&b->object());
    }
    // One size for all six names, set by the longest ("Bahasa Indonesia").
    ui.sameType(*card, captions);
    return list;
}

void languagePanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = screen(ui, canvas, "LanguagePanel", true);
    m.languageSelectionPanel = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 80}, {900, 1300});
    dialogHeader(ui, card, "language.title");
    m.languageBtns = languageButtons(ui, card, -250, m);

    ui.tint("Divider", ui.box("Line", card, {kTop, {0, -650}, {740, 4}}),
            theme::kTextSecondary.withAlpha(0.3f), false);
    ui.words("CountryCaption", card, {kTop, {0, -710}, {740, 56}}, "language.country",
             {theme::kBody, theme::kTextSecondary, true});
    ui.captionButton("CountryFlagBtn", card, {kTop, {0, -830}, {600, 140}}, "ButtonBlue",
                     "language.chooseCountry", "CountryFlagBtn", "IconLanguage");
    ui.captionButton("LanguageBack", card, {kBottom, {0, 120}, {420, 140}}, "ButtonBlue", "common.back",
                     "LanguageBack", "IconBack");
    appearWith(*p, card);
}

void countryPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    Runtime& rt = ui.runtime();
    SceneObject* p = screen(ui, canvas, "CountryPanel", true);
    m.countrySelectionPanel = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 80}, {960, 1560});
    dialogHeader(ui, card, "country.title");

    Image* searchBack = ui.image("Search", card, {kTop, {0, -230}, {840, 104}}, "TextField", true);
    searchBack->preserveAspect = false;
    auto* search = searchBack->object().add<InputField>();
    search->placeholder = GameMultiLang::GetTraduction("country.search", rt.log());
    search->fontSize = theme::kBody;
    search->textColor = theme::kText;
    search->placeholderColor = theme::kTextSecondary.withAlpha(0.7f);
    search->padding = 36.0f;
    search->characterLimit = 40;

    const Vec2 view{900, 990};
    ScrollList list = scrollList(ui, card, "Countries", {kTop, {0, -300 - view.y * 0.5f}, view});
    list.view->lineStep = kFlag.y + 130.0f;
    auto* grid = list.content->add<GridLayout>();
    grid->cellSize = kFlag;
    grid->spacing = {kCountryGap, 130};
    grid->columns = 4;
    grid->padding = {0, 0, 30, 120};
    grid->align = HorizontalAlign::Center;
    grid->fitHeight = true;

    const std::optional<std::string> table = rt.assets().readText("CountryCodes/cc");
    for (const SpriteInfo& flag : art::flagSprites(table ? *table : std::string())) {
        if (flag.name == art::kPlaceholderFlag) continue;
        Button* entry = ui.button(flag.name, list.content, {kTopLeft, {}, kFlag}, flag.name, "");
        // The country's name in the player's language ("country.AF", from its flag's file
        // Flags/af.svg).
        std::string key = "country.";
        for (char c : flag.source.substr(flag.source.find('/') + 1, 2))
            key += static_cast<char>(std::toupper(c));
        ui.words("Name", &entry->object(), {kCentre, {0, -120}, kCountryName}, key,
                 {27, theme::kText, false});
        // Around the flag and its name: the country the player has chosen.
        addChosenMark(ui, entry->object(), {kCentre, {0, -50}, {kCountryName.x, 250}});
        entry->object().add<OnFlagClick>();
    }
    Text* none = ui.words("NoMatch", card, {kTop, {0, -420}, {760, 120}}, "country.noMatch",
                          {theme::kBody, theme::kTextSecondary});
    none->object().setActive(false);

    auto* order = list.content->add<CountryList>();
    order->search = search;
    order->searchHintKey = "country.search";
    order->scroll = list.view;
    order->noMatch = &none->object();

    ui.captionButton("CountryFlagBack", card, {kBottom, {0, 120}, {420, 140}}, "ButtonBlue", "common.back",
                     "CountryFlagBack", "IconBack");
    appearWith(*p, card);
}

void startupChooser(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = screen(ui, canvas, "ChooseStartupLanguage", true);
    m.chooseStartupLanguage = p;
    // High enough to cover the logo behind the dimming: its tip showed like a tab of the card.
    SceneObject* card = dialogCard(ui, p, "Card", {0, 100}, {900, 1120});
    dialogHeader(ui, card, "startLanguage.title", 700.0f);
    ui.image("Globe", card, {kTop, {0, -240}, {150, 150}}, "IconLanguage");
    ui.words("Hint", card, {kTop, {0, -370}, {760, 64}}, "startLanguage.hint",
             {theme::kBody, theme::kTextSecondary});
    m.languageBtnsStartup = languageButtons(ui, card, -500, m);
    ui.captionButton("ChooseStartupLanguage", card, {kBottom, {0, 120}, {460, 150}}, "ButtonGreen",
                     "common.ok", "ChooseStartupLanguage", "IconNext");
    appearWith(*p, card);
}

}  // namespace

void buildLanguagePanels(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    languagePanel(ui, canvas, m);
    countryPanel(ui, canvas, m);
    startupChooser(ui, canvas, m);
}

}  // namespace spin::menu
