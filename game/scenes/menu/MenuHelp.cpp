// How to play (two pages behind one switch, and the tutorial's start) and the time-mode
// explanation that follows the unlock.
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/SwitchPanels.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin::menu {

using namespace ui;

namespace {

// The base for the widths of the texts in these panels: 640 beside a legend picture, 760 for the
// lines under the diagram and 800 for the time-mode lines.
constexpr float kTextWidth = 700.0f;

// A picture at the left and its words beside it.
void legendRow(UiBuilder& ui, SceneObject* page, float y, std::string_view sprite, std::string_view key) {
    ui.image("Icon", page, {kTop, {-330, y}, {104, 104}}, sprite);
    ui.words("Text", page, {kTop, {80, y}, {kTextWidth - 60.0f, 130}}, key,
             {theme::kSmall * 1.1f, theme::kText, false, HorizontalAlign::Left});
}

// Which of the two pages is shown: a lit dot over the dim pair, and the switch's caption.
void pageMarks(UiBuilder& ui, SceneObject* page, int index, std::string_view caption) {
    for (int i = 0; i < 2; ++i) {
        Image* dot = ui.image("Dot" + std::to_string(i), page, {kBottom, {-24.0f + 48.0f * i, 330}, {30, 30}},
                              "MoveIcon");
        dot->color.a = i == index ? 1.0f : 0.35f;
    }
    ui.words("SwitchCaption", page, {kBottom, {0, 420}, {300, 70}}, caption,
             {theme::kBody, theme::kText, true});
}

// Later pictures are drawn over earlier ones, so the finger comes after the tap ring it touches.
// The finger reaches below the 420-unit box, to about -627 from the page's top, and the first line
// of words begins at -645.
SceneObject* basicsPage(UiBuilder& ui, SceneObject* card) {
    SceneObject* page = ui.fill("Basics", card);
    SceneObject* diagram = ui.box("Diagram", page, {kTop, {0, -360}, {420, 420}});
    ui.image("Ring", diagram, {kCentre, {}, {300, 300}}, "Ring225");
    ui.image("Point", diagram, {kCentre, {0, 60}, {80, 80}}, "GreenPoint");
    ui.image("Gem", diagram, {kCentre, {-70, -30}, {70, 70}}, "Diamond");
    ui.image("Ball", diagram, {kCentre, {40, -100}, {44, 44}}, "Ball");
    ui.image("Launcher", diagram, {kCentre, {90, -190}, {100, 100}}, "Launcher");
    ui.image("Tap", diagram, {kCentre, {-170, -160}, {120, 120}}, "TutorialTapRing");
    ui.image("Finger", diagram, {kCentre, {-150, -215}, {90, 105}}, "TutorialPointer");
    const char* lines[] = {"howToPlay.tap", "howToPlay.bounce", "howToPlay.goal"};
    for (int i = 0; i < 3; ++i)
        ui.words("Line" + std::to_string(i), page,
                 {kTop, {0, -705.0f - 130.0f * i}, {kTextWidth + 60.0f, 120}}, lines[i],
                 {theme::kSmall * 1.15f, theme::kText, false});
    pageMarks(ui, page, 0, "howToPlay.next");
    return page;
}

SceneObject* targetsPage(UiBuilder& ui, SceneObject* card) {
    SceneObject* page = ui.fill("Targets", card);
    struct Row {
        const char* sprite;
        const char* key;
    };
    const Row rows[] = {{"GreenPoint", "howToPlay.point"},   {"Diamond", "howToPlay.gem"},
                        {"OrangePoint", "howToPlay.orange"}, {"BlackPoint", "howToPlay.mine"},
                        {"DestroyBall", "howToPlay.trap"},   {"StarBigEarned", "howToPlay.stars"}};
    // Six rows end near -985, above the switch, whose top is at about -1065; a seventh, centred on
    // -1060, would run into it. The count here has to follow `rows`.
    for (int i = 0; i < 6; ++i) legendRow(ui, page, -220.0f - 140.0f * i, rows[i].sprite, rows[i].key);
    pageMarks(ui, page, 1, "howToPlay.previous");
    return page;
}

void howToPlay(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = screen(ui, canvas, "HowToPlayPanel", true);
    m.howToPlay = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 60}, {940, 1540});
    dialogHeader(ui, card, "howToPlay.title");

    // The switch comes first, so that each page's caption is drawn over it.
    Button* flip = ui.button("PageSwitch", card, {kBottom, {0, 420}, {340, 110}}, "ButtonBlue", "");
    // Lets the picture stretch over the whole 340 by 110 button.
    flip->object().get<Image>()->preserveAspect = false;
    auto* toggle = flip->object().add<Toggle>();
    // The starting states go together: the toggle on, the basics page shown and the targets page
    // hidden.
    toggle->setIsOnWithoutNotify(true);
    // A click only inverts the toggle. The callback holds a `Ref` and checks it, since the toggle
    // may be gone by then.
    flip->onClick.push_back([t = Ref<Toggle>(toggle)] {
        if (Toggle* tt = t.get()) tt->setIsOn(!tt->isOn());
    });
    auto* pages = flip->object().add<SwitchPanels>();
    pages->Menu = basicsPage(ui, card);
    SceneObject* second = targetsPage(ui, card);
    // Both pages fill the same card, so with both active they would be drawn over each other when
    // the panel opens.
    second->setActive(false);
    pages->Panel = second;

    ui.captionButton("HowToPlay", card, {kBottom, {0, 130}, {700, 160}}, "ButtonGreen",
                     "howToPlay.playTutorial", "HowToPlay");
    // Closing it leaves the tutorial for later (the main panel's button starts it too).
    Button* close = ui.button("CloseHowToPlay", card, {kTopRight, {-40, -30}, {110, 110}}, "IconClose", "");
    // Hides the panel and keeps it, so the pointer in `m.howToPlay` can show it again.
    close->onClick.push_back([panel = Ref<SceneObject>(p)] {
        if (SceneObject* o = panel.get()) o->setActive(false);
    });
    appearWith(*p, card);
}

// Its three lines, centred on -520, -660 and -800, fit between the clock's lower edge at -430 and
// the button's top at about -955.
void timeModeExplanation(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = screen(ui, canvas, "TimeModePanel", true);
    m.howToPlayTimeMode = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 40}, {900, 1160});
    dialogHeader(ui, card, "timeMode.title");
    ui.image("Clock", card, {kTop, {0, -300}, {260, 260}}, "ClockEffect");
    const char* lines[] = {"timeMode.clock", "timeMode.clear", "timeMode.apart"};
    for (int i = 0; i < 3; ++i)
        ui.words("Line" + std::to_string(i), card,
                 {kTop, {0, -520.0f - 140.0f * i}, {kTextWidth + 100.0f, 130}}, lines[i],
                 {theme::kBody * 0.9f, theme::kText, false});
    ui.captionButton("HowToPlayTimeMode", card, {kBottom, {0, 130}, {460, 150}}, "ButtonGreen",
                     "common.gotIt", "HowToPlayTimeMode");
    appearWith(*p, card);
}

}  // namespace

// Fills `m.howToPlay` and `m.howToPlayTimeMode`, so it has to run before the manager uses either
// panel.
void buildHelpPanels(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    howToPlay(ui, canvas, m);
    timeModeExplanation(ui, canvas, m);
}

}  // namespace spin::menu
