// The level-selection panel: one grid for both modes.
//
//   LevelSelectionPanel  child 0 the normal-mode header, child 1 the time-mode header
//   Levels               the scroll view's object; its child 0, the grid, holds one button
//                        per shipped stage, in order, and is also the list of snap targets
//   level button         child 0 the number, child 1 the three stars (MainMenuLevels.cpp)
#include <string>

#include "game/frontend/MainMenuManager.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/stages/StageLoader.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin::menu {

using namespace ui;

namespace {

constexpr Vec2 kCell{200, 200};
constexpr Vec2 kSpacing{40, 100};
constexpr int kColumns = 4;

SceneObject* header(UiBuilder& ui, SceneObject* panel, std::string name, std::string_view icon,
                    std::string_view title, std::string_view hint, Color accent) {
    SceneObject* h = ui.box(std::move(name), panel, {kTop, {0, -215}, {1000, 250}});
    ui.image("Icon", h, {kTop, {0, -40}, {96, 96}}, icon);
    ui.words("Title", h, {kTop, {0, -128}, {760, 100}}, title, {theme::kHeading, accent, true});
    ui.words("Hint", h, {kTop, {0, -206}, {900, 60}}, hint, {theme::kSmall, theme::kTextSecondary});
    return h;
}

void levelButton(UiBuilder& ui, SceneObject* grid, MainMenuManager& m, int level) {
    Button* b =
        ui.button("Level" + std::to_string(level), grid, {kTopLeft, {}, kCell}, "LevelButtonOpen", "");
    // The locked face is drawn grey already: no second dimming on top.
    b->disabledTint = {1.0f, 1.0f, 1.0f, 1.0f};
    b->onClick.push_back([menu = Ref<MainMenuManager>(&m), level] {
        if (MainMenuManager* mm = menu.get()) mm->OnLevelClick(level);
    });
    SceneObject& o = b->object();
    ui.label("Number", &o, {kCentre, {0, 8}, {150, 96}}, std::to_string(level), {76, theme::kText, true});
    // Under the tile, the middle star a little higher.
    SceneObject* stars = ui.box("Stars", &o, {kCentre, {0, -124}, {190, 60}});
    for (int s = 0; s < 3; ++s)
        ui.image("Star" + std::to_string(s), stars,
                 {kCentre, {-56.0f + 56.0f * s, s == 1 ? 6.0f : 0.0f}, {56, 56}}, "StarEarned");
}

}  // namespace

void buildLevelPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    // It takes the main panel's place, so nothing lies behind it to stop presses for.
    SceneObject* p = ui.fill("LevelSelectionPanel", &canvas);
    p->setActive(false);
    m.LevelSelectionPanel = p;
    // Children 0 and 1: the two headers.
    header(ui, p, "NormalModeHeader", "IconPlay", "levels.normalTitle", "levels.normalHint",
           theme::kGreenLight);
    SceneObject* time = header(ui, p, "TimeModeHeader", "IconTimeMode", "levels.timeTitle", "levels.timeHint",
                               Color::hex(0xdcc6ffff));
    // Time mode's rules again, for a player who closed the explanation too soon.
    Button* help = ui.captionButton("TimeModeHelp", time, {kTopRight, {-140, -58}, {240, 112}}, "ButtonBlue",
                                    "levels.timeRules", "");
    help->onClick.push_back([menu = Ref<MainMenuManager>(&m)] {
        if (MainMenuManager* mm = menu.get())
            if (SceneObject* explain = mm->howToPlayTimeMode.get()) explain->setActive(true);
    });

    ui.button("Home", p, {kTopLeft, {110, -100}, {130, 130}}, "IconHome", "Home");
    // The stages the player built or brought in have their own grid, in the editor.
    ui.captionButton("MyStages", p, {kTopLeft, {330, -100}, {280, 100}}, "ButtonBlue", "editor.myStages",
                     "MyStages");

    ScrollList list = scrollList(ui, p, "Levels", {kCentre, {0, -70}, {1000, 1330}});
    list.view->lineStep = kCell.y + kSpacing.y;
    auto* grid = list.content->add<GridLayout>();
    grid->cellSize = kCell;
    grid->spacing = kSpacing;
    grid->columns = kColumns;
    grid->padding = {0, 0, 40, 90};
    grid->align = HorizontalAlign::Center;
    grid->fitHeight = true;
    m.Levels = &list.view->object();
    m.levelScroll = list.view;
    m.levelOpenSprite = ui.runtime().assets().sprite("LevelButtonOpen");
    m.levelLockedSprite = ui.runtime().assets().sprite("LevelButtonLocked");

    const int count = countStages(ui.runtime().assets());
    for (int level = 1; level <= count; ++level) levelButton(ui, list.content, m, level);
    appearWith(*p, nullptr);
}

}  // namespace spin::menu
