/*
 * Drives simulated pointer, key and focus events through a harness-run UI and checks which widget,
 * scroll view or scene handler reacts. The pointer tests build a small widget tree, run a frame,
 * send events with clickAt or hand-built frames, then compare an ordered log of strings with the
 * expected one. Another fixture holds one widget and reads its state instead, to see what happens
 * when it is switched off between press and release. Parameterised suites take their test names
 * from the case tables. Objects added during a test get a frame of their own before input is aimed
 * at them.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/ui/UiSystem.hpp"
#include "platform/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Toggle.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin::test {
namespace {

// A canvas with a full-screen tap area at the back, a button in the middle, and a log of
// what was hit.
class Routing : public ::testing::Test {
protected:
    // Sibling order matters here: the tap area is created before the button, so the button lies
    // above it and takes presses where the two overlap. Three prefixes tell the log entries apart:
    // "cmd:" from the scene's dispatcher, "click:" from a button callback, and plain "tap".
    void SetUp() override {
        root = uiRoot(h);
        h.engine().activeScene()->setDispatcher([this](const std::string& c) { hits.push_back("cmd:" + c); });
        SceneObject* back = h.create("Back", root);
        back->add<RectTransform>()->stretchToParent();
        back->add<TapArea>()->onTap.push_back([this] { hits.push_back("tap"); });
        buttonObject = button("Play", {0, 0}, {300, 120});
        h.frame();
    }
    // Uses the name as the command too, so one press on "Play" can log both "cmd:Play" and
    // "click:Play". A null parent means the canvas root. The callback captures the name by value
    // because it runs long after this call has returned.
    SceneObject* button(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = uiBox(h, name, parent ? parent : root, at, size);
        o->add<Image>();
        auto* b = o->add<Button>();
        b->command = name;
        b->onClick.push_back([this, name] { hits.push_back("click:" + name); });
        return o;
    }

    // A 400 x 400 viewport at the top over content 400 x 1200, anchored at its top.
    ScrollView* tallScrollView() {
        // Being 400 high and centred on y = 600, the view spans y 400 to 800. The content hangs
        // from y = 800 down to -400, which leaves 1200 - 400 = 800 units to scroll. Normalized
        // position 1 is the top and 0 the bottom. Callers run a frame after this before they send
        // input.
        SceneObject* view = uiBox(h, "View", root, {0, 600}, {400, 400});
        view->add<Image>();
        auto* scroll = view->add<ScrollView>();
        SceneObject* content = h.create("Content", view);
        auto* crt = content->add<RectTransform>();
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        // With the pivot on the top edge, the height of 1200 extends downwards from the anchor.
        // The x anchors span the parent, so a width delta of 0 gives the full 400.
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 1200};
        scroll->content = crt;
        return scroll;
    }

    Harness h;
    SceneObject* root = nullptr;
    SceneObject* buttonObject = nullptr;
    // Shared by all the handlers, so it records order as well as content. Tests with several
    // stages clear it between them.
    std::vector<std::string> hits;
};

// The log is compared as a whole vector, so swapping the command and the callback would fail, as
// would a stray "tap" from the area behind.
TEST_F(Routing, ClickSendsCommandThenCallbacks) {
    clickAt(h, {10, 10});
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Play", "click:Play"}));
}

TEST_F(Routing, TopMostInDrawOrderWins) {
    // Over spans x -50 to 250 and Play spans -150 to 150. So x = 50 lies in both, while x = -120
    // lies in Play alone.
    button("Over", {100, 0}, {300, 120});  // later sibling: drawn above the left one
    h.frame();
    clickAt(h, {50, 0});    // under both
    clickAt(h, {-120, 0});  // only under Play
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Over", "click:Over", "cmd:Play", "click:Play"}));
}

// The tap area acts on the press, unlike a button, which waits for the release. The size check
// after the release shows that it adds no second entry.
TEST_F(Routing, PressOutsideEverythingReachesTheTapAreaOnPress) {
    h.frame({down({0, 500})});
    EXPECT_EQ(hits, (std::vector<std::string>{"tap"}));
    h.frame({up({0, 500})});
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(Routing, BlockingPanelStopsPressesToButtonAndTapArea) {
    // Created after the button and covering -400 to 400 both ways, the panel lies above both
    // points clicked below. It has an image but no handler, so the empty log shows that blocking
    // needs no widget.
    SceneObject* panel = uiBox(h, "Panel", root, {0, 0}, {800, 800});
    Image* img = panel->add<Image>();
    h.frame();
    clickAt(h, {0, 0});    // over the button
    clickAt(h, {0, 300});  // over the tap area
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(h.engine().ui().hitTest({0, 0}), panel);

    img->blocksTaps = false;  // now only decoration
    clickAt(h, {0, 0});
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Play", "click:Play"}));
}

// Inner lies in front of Play at the same point and would normally win. With blocksTaps off on the
// panel's group, neither the panel image nor Inner can be hit, so the press goes on to Play behind
// them.
TEST_F(Routing, GroupThatLetsPressesThroughHidesItsWholeSubtree) {
    SceneObject* panel = uiBox(h, "Panel", root, {0, 0}, {800, 800});
    panel->add<Image>();
    auto* group = panel->add<Group>();
    button("Inner", {0, 0}, {100, 100}, panel);
    group->blocksTaps = false;
    h.frame();
    clickAt(h, {0, 0});
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Play", "click:Play"}));
}

// One combination of the three switches that decide whether a button is usable. The disabled rows
// turn off a single switch, so a failure points at that one.
struct DisabledCase {
    const char* name;
    bool buttonInteractable;
    bool groupInteractable;
    bool componentEnabled;
    bool clicks;
};

// TEST_P needs a fixture that is a gtest Test and also carries a parameter. Routing supplies the
// first, the interface adds the second.
class DisabledButtons : public Routing, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledButtons, OnlyAFullyEnabledButtonClicks) {
    const DisabledCase& c = GetParam();
    // The button sits in a group over the tap area: a disabled button must still swallow
    // the press rather than let it reach the tap area.
    auto* group = root->add<Group>();
    group->interactable = c.groupInteractable;
    auto* b = buttonObject->get<Button>();
    b->interactable = c.buttonInteractable;
    b->setEnabled(c.componentEnabled);
    h.frame();
    clickAt(h, {0, 0});
    // In the disabled cases an empty log rules out the tap as well as the click. The message calls
    // front() on the log, which is fine because gtest evaluates streamed text only when the check
    // fails, and then the log has an entry.
    if (c.clicks)
        EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Play", "click:Play"}));
    else
        EXPECT_TRUE(hits.empty()) << hits.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledButtons,
                         ::testing::Values(DisabledCase{"enabled", true, true, true, true},
                                           DisabledCase{"notInteractable", false, true, true, false},
                                           DisabledCase{"groupNotInteractable", true, false, true, false},
                                           // The image still blocks when the button component is off.
                                           DisabledCase{"componentDisabled", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last point in movesThenRelease is where the pointer is released and the earlier ones are
// moves, so the list must hold at least one point. The button reaches 150 to either side in x,
// which puts x = 400 outside it.
struct GestureCase {
    const char* name;
    Vec2 pressAt;
    std::vector<Vec2> movesThenRelease;
    bool clicks;
};

class Gestures : public Routing, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, ClickNeedsPressAndReleaseOnTheButton) {
    const GestureCase& c = GetParam();
    hits.clear();
    h.frame({down(c.pressAt)});
    // Writing the bound as i + 1 < size stops before the release point without subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < c.movesThenRelease.size(); ++i) h.frame({moveTo(c.movesThenRelease[i])});
    h.frame({up(c.movesThenRelease.back())});
    // Searches for the click instead of comparing the whole log, because pressOutsideReleaseInside
    // starts on the tap area and so logs a "tap" of its own.
    const bool clicked = std::find(hits.begin(), hits.end(), "click:Play") != hits.end();
    EXPECT_EQ(clicked, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gestures,
    ::testing::Values(GestureCase{"stayInside", {0, 0}, {{20, 10}, {30, 10}}, true},
                      GestureCase{"dragOutAndRelease", {0, 0}, {{400, 0}, {400, 0}}, false},
                      GestureCase{"outAndBackIn", {0, 0}, {{400, 0}, {10, 0}}, true},
                      GestureCase{"pressOutsideReleaseInside", {0, 400}, {{0, 0}, {0, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The back end drops input while the window is away, the release of a held press with it:
// the next press is all that is seen.
struct LostReleaseCase {
    const char* name;
    Vec2 secondPress;
    std::vector<std::string> hits;  // after the second press and its release
};

class LostRelease : public Routing, public ::testing::WithParamInterface<LostReleaseCase> {};

// Two presses arrive with no release between them. The second must replace the first: pressed()
// follows the new position, and the final release completes the second press alone. In sameButton
// that makes one click, not two; in elsewhere the button lets go and the tap area logs its press.
TEST_P(LostRelease, TheAbandonedPressActsOnNothing) {
    const LostReleaseCase& c = GetParam();
    h.frame({down({0, 0})});
    h.frame({down(c.secondPress)});
    const bool onTheButton = c.secondPress == Vec2{0, 0};
    EXPECT_EQ(buttonObject->get<Button>()->pressed(), onTheButton);
    h.frame({up(c.secondPress)});
    EXPECT_EQ(hits, c.hits);
    EXPECT_FALSE(buttonObject->get<Button>()->pressed());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostRelease,
                         ::testing::Values(LostReleaseCase{"elsewhere", {0, 600}, {"tap"}},
                                           // Only the second press clicks.
                                           LostReleaseCase{"sameButton", {0, 0}, {"cmd:Play", "click:Play"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, LostReleaseEndsADragWithoutAGlide) {
    SceneObject* view = uiBox(h, "View", root, {0, 600}, {400, 400});
    view->add<Image>();
    auto* scroll = view->add<ScrollView>();
    SceneObject* content = h.create("Content", view);
    auto* crt = content->add<RectTransform>();
    // Content 4000 high in a 400 viewport gives 3600 of range. The drag below covers 160, so the
    // view stays well away from its far end and a glide would have room to show.
    crt->setFixed({0.5f, 1}, {0, 0}, {400, 4000});
    crt->pivot = {0.5f, 1};
    scroll->content = crt;
    h.frame();
    h.frame({down({0, 500})});
    // Four frames of 40 units each, from y = 540 to 660, all inside the viewport. A view released
    // at that speed could be expected to coast.
    for (int i = 1; i <= 4; ++i) h.frame({moveTo({0, 500.0f + 40.0f * i})});
    ASSERT_TRUE(scroll->dragging());
    // This press lands far below the view and stands in for the release that never came. It must
    // end the drag, and the ten frames after it must leave the position exactly where it was.
    h.frame({down({0, -600})});
    EXPECT_FALSE(scroll->dragging());
    const float at = scroll->verticalNormalizedPosition();
    h.frames(10);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), at);
}

// A press that began on a usable widget must not act on release once the widget, its
// component or a group above it has been switched off in between.
enum class WidgetKind { Button, Toggle, Field, Dropdown };
// Ways to change usability between press and release. Nothing and DisabledGroupOnRoot are the two
// that must leave the widget working.
enum class SwitchOff { Nothing, GroupOnRoot, GroupOnWidget, DisabledGroupOnRoot, Component, WidgetFlag };

struct MidPressCase {
    std::string name;
    WidgetKind kind;
    SwitchOff off;
    bool acts;
};

// Separate from Routing because it needs no log or tap area. SetUp fills widget and exactly one of
// the four typed pointers, according to the case; the other three stay null, and the helpers use
// that to tell which kind they have.
class MidPress : public ::testing::TestWithParam<MidPressCase> {
protected:
    void SetUp() override {
        root = uiRoot(h);
        SceneObject* o = uiBox(h, "Widget", root, {0, 0}, {300, 120});
        switch (GetParam().kind) {
            case WidgetKind::Button:
                o->add<Image>();
                button = o->add<Button>();
                button->onClick.push_back([this] { ++clicks; });
                widget = button;
                break;
            case WidgetKind::Toggle:
                widget = toggle = o->add<Toggle>();
                break;
            case WidgetKind::Field:
                widget = field = o->add<InputField>();
                break;
            case WidgetKind::Dropdown:
                widget = dropdown = o->add<Dropdown>();
                dropdown->options = {"One", "Two"};
                break;
        }
        h.frame();
    }
    // Runs while the press is still held, with no frame between the change and the release. The
    // release therefore has to look at the current state, not at what was true when the press
    // began.
    void switchOff(SwitchOff off) {
        switch (off) {
            case SwitchOff::Nothing:
                break;
            case SwitchOff::GroupOnRoot:
                root->add<Group>()->interactable = false;
                break;
            case SwitchOff::GroupOnWidget:
                // Puts the group on the widget's own object, so a group must count for the object
                // that carries it as well as for its descendants.
                widget->object().add<Group>()->interactable = false;
                break;
            case SwitchOff::DisabledGroupOnRoot: {
                auto* g = root->add<Group>();
                g->interactable = false;
                g->setEnabled(false);
                break;
            }
            case SwitchOff::Component:
                widget->setEnabled(false);
                break;
            case SwitchOff::WidgetFlag:
                if (button) button->interactable = false;
                if (toggle) toggle->interactable = false;
                if (field) field->interactable = false;
                if (dropdown) dropdown->interactable = false;
                break;
        }
    }
    // Reports the visible effect of one click: a counted callback for the button, and the widget's
    // own state for the rest. The toggle has to start off for isOn() to mean that the click
    // worked.
    bool acted() const {
        if (button) return clicks > 0;
        if (toggle) return toggle->isOn();
        if (field) return field->focused();
        return dropdown->isOpen();
    }

    Harness h;
    SceneObject* root = nullptr;
    Component* widget = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    InputField* field = nullptr;
    Dropdown* dropdown = nullptr;
    int clicks = 0;
};

TEST_P(MidPress, ReleaseAsksAgainWhetherTheWidgetIsUsable) {
    h.frame({down({0, 0})});
    switchOff(GetParam().off);
    h.frame({up({0, 0})});
    EXPECT_EQ(acted(), GetParam().acts);
    if (button) {
        EXPECT_FALSE(button->pressed());
    }
}

// Builds the full product of 4 kinds and 6 changes, 24 cases. Names are joined, as in
// "buttonUntouched", and must stay unique and free of spaces or punctuation because gtest uses
// them as test names. They are std::string in the case struct since the joined text has to be
// owned.
std::vector<MidPressCase> midPressCases() {
    const std::pair<const char*, WidgetKind> kinds[] = {{"button", WidgetKind::Button},
                                                        {"toggle", WidgetKind::Toggle},
                                                        {"field", WidgetKind::Field},
                                                        {"dropdown", WidgetKind::Dropdown}};
    const std::tuple<const char*, SwitchOff, bool> offs[] = {
        {"Untouched", SwitchOff::Nothing, true},
        {"GroupOnRootOff", SwitchOff::GroupOnRoot, false},
        {"GroupOnWidgetOff", SwitchOff::GroupOnWidget, false},
        // A disabled group has no say.
        {"DisabledGroupOff", SwitchOff::DisabledGroupOnRoot, true},
        {"ComponentDisabled", SwitchOff::Component, false},
        {"NotInteractable", SwitchOff::WidgetFlag, false}};
    std::vector<MidPressCase> cases;
    for (auto& [kindName, kind] : kinds)
        for (auto& [offName, off, acts] : offs)
            cases.push_back({std::string(kindName) + offName, kind, off, acts});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MidPress, ::testing::ValuesIn(midPressCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Routing, PressedTintOnlyWhileHeldOverTheButton) {
    auto* b = buttonObject->get<Button>();
    h.frame({down({0, 0})});
    EXPECT_TRUE(b->pressed());
    // x = 500 is outside the button, so pressed() drops although the pointer is still down. It
    // describes what is under the pointer now, not whether a press is in progress.
    h.frame({moveTo({500, 0})});
    EXPECT_FALSE(b->pressed());
    h.frame({up({500, 0})});
    EXPECT_FALSE(b->pressed());
}

// click() finds a button by its command, not by position, and gives the same log order as a
// pointer click. On failure it returns false and puts the reason in the string.
TEST_F(Routing, AutomationClicksByCommandAndExplainsFailures) {
    std::string why;
    EXPECT_TRUE(h.engine().ui().click("Play", &why)) << why;
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Play", "click:Play"}));

    EXPECT_FALSE(h.engine().ui().click("Missing", &why));
    EXPECT_NE(why.find("no active button"), std::string::npos) << why;

    buttonObject->get<Button>()->interactable = false;
    EXPECT_FALSE(h.engine().ui().click("Play", &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;

    // The button is now both inactive and not interactable, and the reason text is left unchecked
    // here. The tap call after it must still work, since the tap area is a separate object.
    buttonObject->setActive(false);
    EXPECT_FALSE(h.engine().ui().click("Play", &why));

    EXPECT_TRUE(h.engine().ui().tap(&why)) << why;
    EXPECT_EQ(hits.back(), "tap");
}

TEST_F(Routing, ShortcutsAndFocusLossReachTheSceneUnlessAFieldHasTheKeyboard) {
    Scene* scene = h.engine().activeScene();
    scene->setKeyHandler([this](Key k) { hits.push_back(std::string("key:") + keyName(k)); });
    scene->setFocusLostHandler([this] { hits.push_back("away"); });
    InputEvent away;
    away.kind = InputEvent::Kind::FocusLost;
    // Events in one frame are handled in the order given. The typed space adds no entry of its
    // own, so the scene sees the Space key once.
    h.frame({key(Key::Space), typed(" "), key(Key::Undo), key(Key::Escape), away});
    EXPECT_EQ(hits, (std::vector<std::string>{"key:Space", "key:Ctrl+Z", "key:Escape", "away"}));

    // A field with the keyboard keeps its keys, Escape included; focus loss still reaches the scene.
    hits.clear();
    SceneObject* fieldObject = uiBox(h, "Field", root, {0, -400}, {400, 100});
    fieldObject->add<Image>();
    auto* field = fieldObject->add<InputField>();
    h.frame();
    clickAt(h, {0, -400});
    ASSERT_TRUE(field->focused());
    // The missing "key:" entries show that the field consumed Escape too instead of passing it on.
    // By the end of the frame it has given up the keyboard.
    h.frame({key(Key::Space), typed(" "), key(Key::Redo), key(Key::Escape), away});
    EXPECT_EQ(hits, (std::vector<std::string>{"away"}));
    EXPECT_FALSE(field->focused());
}

TEST_F(Routing, ScrollViewClipsHitsAndADragIsNotAClick) {
    // A 400 x 400 viewport at the top; its content is 400 x 1200 with a button near the
    // content's bottom, outside the viewport until scrolled.
    ScrollView* scroll = tallScrollView();
    SceneObject* content = &scroll->content->object();
    SceneObject* low = button("Low", {0, 0}, {200, 100}, content);
    // Moves Low from the centre to the bottom edge of the content, 100 above it, keeping its size.
    low->get<RectTransform>()->setFixed({0.5f, 0}, {0, 100}, {200, 100});
    h.frame();
    // Low's centre sits 100 above the content's bottom: canvas y = 800 - 1200 + 100, below
    // the viewport.
    clickAt(h, {0, -300});
    EXPECT_EQ(hits, (std::vector<std::string>{"tap"}));
    hits.clear();

    scroll->setVerticalNormalizedPosition(0.0f);  // show the bottom
    h.frame();
    // At position 0 the content's bottom meets the viewport's bottom at y = 400, so Low's centre
    // is at 400 + 100 = 500, inside the view.
    EXPECT_NEAR(low->position().y, 500.0f, 1e-3f);
    clickAt(h, {0, 500});
    EXPECT_EQ(hits, (std::vector<std::string>{"cmd:Low", "click:Low"}));
    hits.clear();

    // A drag that starts on the button scrolls instead of clicking.
    h.frame({down({0, 500})});
    // Dragging down pulls the content down with the pointer, towards its top, so the position must
    // rise from 0.
    h.frame({moveTo({0, 450})});
    h.frame({moveTo({0, 300})});
    h.frame({up({0, 300})});
    EXPECT_TRUE(hits.empty());
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(Routing, ScrollingKeysGoToTheTopMostScrollViewShownElseToTheScene) {
    Scene* scene = h.engine().activeScene();
    scene->setKeyHandler([this](Key k) { hits.push_back(std::string("key:") + keyName(k)); });
    // 800 of range, 100 a line.
    ScrollView* scroll = tallScrollView();
    SceneObject* view = &scroll->object();
    scroll->lineStep = 100.0f;
    h.frame();

    // Starting from 1, a line moves 100 / 800 = 0.125, so Down gives 0.875. PageDown then moves
    // 0.375, which is 300 units: the viewport height less one line. The second PageDown and the
    // last Up begin at an end of the range and must stay there.
    const struct {
        Key key;
        float position;
    } steps[] = {{Key::Down, 0.875f},   {Key::PageDown, 0.5f}, {Key::Up, 0.625f}, {Key::End, 0.0f},
                 {Key::PageDown, 0.0f}, {Key::Home, 1.0f},     {Key::Up, 1.0f}};
    for (const auto& step : steps) {
        h.frame({key(step.key)});
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), step.position, 1e-4f) << keyName(step.key);
    }
    EXPECT_TRUE(hits.empty()) << "a view that takes the keys keeps them";

    // A focused field keeps its keys; a hidden view takes none.
    SceneObject* fieldObject = uiBox(h, "Field", root, {0, -400}, {400, 100});
    fieldObject->add<Image>();
    auto* field = fieldObject->add<InputField>();
    h.frame();
    clickAt(h, {0, -400});
    ASSERT_TRUE(field->focused());
    h.frame({key(Key::Down)});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    // Enter makes the field give up the keyboard and is itself not logged by the scene. Without it
    // the field would keep the Down sent next, and hiding the view would prove nothing.
    h.frame({key(Key::Enter)});
    view->setActive(false);
    h.frame({key(Key::Down), key(Key::Escape)});
    EXPECT_EQ(hits, (std::vector<std::string>{"key:Down", "key:Escape"}));
}

}  // namespace
}  // namespace spin::test
