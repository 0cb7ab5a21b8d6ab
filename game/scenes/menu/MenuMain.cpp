// The main panel, the hub of the menu:
//
//   top bar        settings, the player's country, the gem balance
//   logo
//   Play           the normal-mode grid
//   CountDownBtn   the time-mode grid, or its unlock: children 0 and 1 (caption, price)
//                  show while locked, child 2 (caption) once open
//   Create         the stage editor
//   round buttons  leaderboard, shop, language, rate us
//   how to play    the how-to-play panel, which starts the tutorial
#include "game/art/SpriteCatalog.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/online/FlagSelection.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin::menu {

using namespace ui;

namespace {

// On a wide screen the title takes the left half and the buttons the right (ShapeLayout).
constexpr Vec2 kTitleSide{0.27f, 0.5f};
constexpr Vec2 kButtonSide{0.73f, 0.5f};

// The player's country, shown and chosen with the country list. The country component
// (FlagSelection) points its flag and name at "CountryFlag" and "CountryName"; it sits on
// the canvas, which is always shown, so that the list and the leaderboard reach it while
// the main panel is hidden.
void countryChip(UiBuilder& ui, SceneObject* parent, SceneObject& canvas) {
    // Wide enough for the name on one line in every language: two lines would be tiny.
    Image* chip = ui.image("PlayerChip", parent, {kTop, {-60, -100}, {500, 110}}, "TextField");
    chip->preserveAspect = false;
    Image* flag = ui.image("CountryFlag", &chip->object(), {kLeft, {80, 0}, {96, 72}}, art::kPlaceholderFlag);
    Text* name = ui.words("CountryName", &chip->object(), {kLeft, {300, 0}, {340, 80}}, "menu.noCountry",
                          {theme::kSmall, theme::kTextSecondary, true, HorizontalAlign::Left});
    auto* flags = canvas.add<FlagSelection>();
    flags->mainCountryFlagImg = flag;
    flags->mainCountryFlagName = name;
    // In the order of the country list's entries (MenuLanguage.cpp).
    Assets& assets = ui.runtime().assets();
    const std::optional<std::string> table = assets.readText("CountryCodes/cc");
    for (const SpriteInfo& info : art::flagSprites(table ? *table : std::string()))
        if (info.name != art::kPlaceholderFlag) flags->flagIcons.push_back(assets.sprite(info.name));
}

void countDownButton(UiBuilder& ui, SceneObject* parent, MainMenuManager& m) {
    Runtime& rt = ui.runtime();
    m.countDownLockedSprite = rt.assets().sprite("countDownLockedSprite");
    m.countDownUnlockedSprite = rt.assets().sprite("countDownUnlockedSprite");
    // The sprite carries its glyph at the left (a lock, or the clock); the words go right of it.
    Button* b = ui.button("CountDownBtn", parent, {kCentre, {0, 10}, {560, 200}}, "countDownLockedSprite",
                          "CountDownMode");
    ui.shaped(b->object(), {kButtonSide, {0, 190}, {560, 200}});
    SceneObject& o = b->object();
    ui.words("LockedCaption", &o, {kCentre, {60, 38}, {380, 66}}, "menu.timeMode",
             {theme::kCaption * 0.85f, theme::kText, true});
    Image* price = ui.image("Price", &o, {kCentre, {60, -34}, {220, 64}}, "ButtonGreen");
    price->preserveAspect = false;
    ui.image("GemIcon", &price->object(), {kLeft, {40, 2}, {52, 52}}, "GemIcon");
    ui.label("Amount", &price->object(), {kRight, {-70, 2}, {110, 50}},
             std::to_string(MainMenuManager::kCountDownModePrice), {40, theme::kText, true});
    ui.words("Caption", &o, {kCentre, {60, 8}, {380, 90}}, "menu.timeMode",
             {theme::kCaption, theme::kText, true});
    m.priceTags.push_back(ui.priceTag(*price, MainMenuManager::kCountDownModePrice));
    m.CountDownBtn = b;
}

}  // namespace

void buildMainPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = ui.fill("MainPanel", &canvas);
    m.MainPanel = p;
    // Coming back from a panel, the hub fades in as the panels do.
    appearWith(*p, nullptr);

    ui.button("SettingBtn", p, {kTopLeft, {110, -100}, {130, 130}}, "IconSettings", "SettingBtn");
    countryChip(ui, p, canvas);
    m.GemsText = gemPill(ui, p, {kTopRight, {-175, -100}, {270, 100}});

    ui.shaped(ui.image("Logo", p, {kTop, {0, -390}, {960, 300}}, "Logo")->object(),
              {kTitleSide, {0, 120}, {960, 300}});
    ui.shaped(ui.words("Tagline", p, {kTop, {0, -575}, {900, 64}}, "entry.tagline",
                       {theme::kBody, theme::kTextSecondary})
                  ->object(),
              {kTitleSide, {0, -65}, {900, 64}});

    ui.shaped(ui.captionButton("Play", p, {kCentre, {0, 250}, {560, 200}}, "ButtonGreen", "menu.play", "Play",
                               "IconPlay")
                  ->object(),
              {kButtonSide, {0, 420}, {560, 200}});
    countDownButton(ui, p, m);
    ui.shaped(
        ui.captionButton("Create", p, {kCentre, {0, -165}, {560, 110}}, "ButtonBlue", "menu.create", "Create")
            ->object(),
        {kButtonSide, {0, 20}, {560, 110}});

    struct Round {
        const char* name;
        const char* icon;
        const char* command;
        const char* caption;
    };
    const Round rounds[] = {
        {"LeaderboardBtn", "IconLeaderboard", "LeaderboardBtn", "menu.leaderboard"},
        {"Shop", "IconShop", "Shop", "menu.shop"},
        {"LanguageBtn", "IconLanguage", "LanguageBtn", "menu.language"},
        {"RateUs", "IconRate", "RateUs", "menu.rateUs"},
    };
    std::vector<Text*> captions;
    for (int i = 0; i < 4; ++i) {
        const float x = -375.0f + 250.0f * static_cast<float>(i);
        Button* b = iconButton(ui, p, rounds[i].name, {kCentre, {x, -390}}, rounds[i].icon, rounds[i].command,
                               rounds[i].caption);
        const Vec2 size = b->object().get<RectTransform>()->sizeDelta;
        ui.shaped(b->object(), {kButtonSide, {x, -170}, size});
        captions.push_back(b->object().findChild("Caption")->get<Text>());
    }
    ui.sameType(*p, captions);

    // How to play explains first; its own button starts the tutorial.
    Button* help = ui.captionButton("HowToPlayBtn", p, {kBottom, {0, kBannerRoom + 130}, {520, 140}},
                                    "ButtonOrange", "menu.howToPlay", "");
    ui.shaped(help->object(), {kButtonSide, {0, -470}, {520, 140}});
    help->onClick.push_back([menu = Ref<MainMenuManager>(&m)] {
        if (MainMenuManager* mm = menu.get()) mm->showHowToPlay();
    });
}

}  // namespace spin::menu
