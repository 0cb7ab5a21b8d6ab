/*
 * Drives the text field, drop-down, toggle, styled text and scroll view and checks what a player
 * or the game would see. The widget tests build a small tree under uiRoot, run a frame, then feed
 * input through h.frame or clickAt; callbacks append what they hear to vectors, so values and the
 * number of notifications can both be checked. Positions are in canvas units from the centre with
 * y upwards, and a box is given by its centre and size, which is where the click points come from.
 * One table of ways to hide a widget serves the field and drop-down suites. The markup parser is
 * called directly, with no engine behind it.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiWalk.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Toggle.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin::test {
namespace {

using K = InputEvent::Key;

// A field holding "Ann" in a box 600 by 100 around the centre, so a click at {0, 0} lands on it
// and one at {0, 600} misses. The starting text is set without notifying, and changes and ends
// record the text passed to each callback, in order.
class FieldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = uiRoot(h);
        SceneObject* o = uiBox(h, "Name", root, {0, 0}, {600, 100});
        field = o->add<InputField>();
        field->setTextWithoutNotify("Ann");
        field->onValueChanged.push_back([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.push_back([this](const std::string& t) { ends.push_back(t); });
        h.frame();
    }
    Harness h;
    SceneObject* root = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(FieldFixture, ClickFocusesTypingEditsAtTheCaretEnterEnds) {
    clickAt(h, {0, 0});
    ASSERT_TRUE(field->focused());
    // All of this arrives in one frame and must be applied in order: "Anne", then "JAnne" from the
    // start, "JAn" after two backspaces at the end, then "JAnane". The caret starts behind the
    // existing text, or the first "e" would land elsewhere.
    h.frame({typed("e"), key(K::Home), typed("J"), key(K::End), key(K::Backspace), key(K::Backspace),
             typed("ane")});
    EXPECT_EQ(field->text(), "JAnane");
    // Two steps left put the caret between "JAna" and "ne"; Delete takes the character after it,
    // the "n", where Backspace would have taken the "a".
    h.frame({key(K::Left), key(K::Left), key(K::Delete)});
    EXPECT_EQ(field->text(), "JAnae");
    h.frame({key(K::Enter)});
    EXPECT_FALSE(field->focused());
    // The whole edit reports its end once, with the final text, however many changes came before.
    EXPECT_EQ(ends, (std::vector<std::string>{"JAnae"}));
    EXPECT_EQ(changes.back(), "JAnae");
    h.frame({typed("x")});  // no longer focused
    EXPECT_EQ(field->text(), "JAnae");
}

TEST_F(FieldFixture, EscapeRestoresAndPressElsewhereEnds) {
    clickAt(h, {0, 0});
    h.frame({typed("ie")});
    // Escape brings back the text from before the click, dropping "Annie", and still counts as an
    // end, so onEndEdit hears "Ann".
    h.frame({key(K::Escape)});
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));

    clickAt(h, {0, 0});
    h.frame({typed("a")});
    // Far above the field, whose box ends at y 50. Unlike Escape, losing the focus to a press
    // elsewhere keeps what was typed.
    clickAt(h, {0, 600});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ends.back(), "Anna");
}

TEST_F(FieldFixture, LimitCountsCharactersNotBytesAndBackspaceTakesWholeOnes) {
    field->characterLimit = 5;
    clickAt(h, {0, 0});
    // "Ann" leaves room for two more characters, and both that fit take several bytes in UTF-8. A
    // limit counted in bytes would stop sooner, and a Backspace that removed one byte would leave
    // a broken character.
    h.frame({typed("ếは\nxyz")});  // the line break is dropped, the rest cut to the limit
    EXPECT_EQ(field->text(), "Annếは");
    h.frame({key(K::Backspace)});
    EXPECT_EQ(field->text(), "Annế");
    // The limit also holds for text set from code: the first five characters stay, the space
    // included.
    field->setText("far too long for it");
    EXPECT_EQ(field->text(), "far t");
}

TEST_F(FieldFixture, NotInteractableIgnoresClicks) {
    field->interactable = false;
    clickAt(h, {0, 0});
    EXPECT_FALSE(field->focused());
}

// Ways a widget can go out of sight or out of use while it holds the keyboard or an open list.
enum class Hide { Object, Parent, Component };

// The name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits or underscores, as GoogleTest demands.
struct HideCase {
    const char* name;
    Hide how;
};

const HideCase kHideCases[] = {
    {"object", Hide::Object}, {"parent", Hide::Parent}, {"component", Hide::Component}};

// Hides or shows a widget in one of the three ways. To undo a hiding, call it again with the same
// Hide value: each way flips a different switch. Parent turns off the parent with everything under
// it, here the root and so the button behind the drop-down too, while Component leaves the object
// itself active.
void setShown(Component& widget, Hide how, bool shown) {
    switch (how) {
        case Hide::Object:
            widget.object().setActive(shown);
            break;
        case Hide::Parent:
            widget.object().parent()->setActive(shown);
            break;
        case Hide::Component:
            widget.setEnabled(shown);
            break;
    }
}

class HiddenField : public FieldFixture, public ::testing::WithParamInterface<HideCase> {};

// Hiding ends the edit as a press elsewhere does, keeping "Anna", and not as Escape does. The
// engine must also let go of its focused field, or later typing would still be sent to a widget
// nobody sees.
TEST_P(HiddenField, EndsItsEditKeepingTheTextAndTakesNoMoreTyping) {
    clickAt(h, {0, 0});
    h.frame({typed("a")});
    ASSERT_TRUE(field->focused());
    setShown(*field, GetParam().how, false);
    h.frame({typed("b"), key(K::Backspace)});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(h.engine().ui().focusedField(), nullptr);
    EXPECT_EQ(field->text(), "Anna");
    EXPECT_EQ(ends, (std::vector<std::string>{"Anna"}));

    setShown(*field, GetParam().how, true);  // back, but without the keyboard
    h.frame({typed("c"), key(K::Enter)});
    EXPECT_EQ(field->text(), "Anna");
    // Still the one end from the hiding: Enter after the return finds no edit to finish.
    EXPECT_EQ(ends.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenField, ::testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The field goes inactive in the middle of a frame's input, from inside the callback for the first
// typed letter, with two events still waiting. Focus therefore has to be looked at again for each
// event, not once per frame.
TEST_F(FieldFixture, HiddenByItsOwnCallbackTakesNoMoreOfTheFramesTyping) {
    field->onValueChanged.push_back([this](const std::string& t) {
        if (t == "Anna") field->object().setActive(false);
    });
    clickAt(h, {0, 0});
    h.frame({typed("a"), typed("b"), key(K::Backspace)});
    EXPECT_EQ(field->text(), "Anna");
    EXPECT_EQ(ends, (std::vector<std::string>{"Anna"}));
}

// A drop-down spanning y 450 to 550. Its three items of 80 make a list 240 high, which opens
// downwards over 210 to 450. The button behind spans 290 to 390; picked holds the values notified
// and behind counts the button's clicks.
class DropdownFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = uiRoot(h);
        SceneObject* o = uiBox(h, "Language", root, {0, 500}, {400, 100});
        dropdown = o->add<Dropdown>();
        dropdown->options = {"English", "Tiếng Việt", "ไทย"};
        dropdown->itemHeight = 80;
        dropdown->onValueChanged.push_back([this](int v) { picked.push_back(v); });
        // A button under where the list opens: a press on the list must not reach it.
        SceneObject* b = uiBox(h, "Behind", root, {0, 340}, {400, 100});
        b->add<Image>();
        b->add<Button>()->onClick.push_back([this] { behind++; });
        h.frame();
    }
    Harness h;
    SceneObject* root = nullptr;
    Dropdown* dropdown = nullptr;
    std::vector<int> picked;
    int behind = 0;
};

TEST_F(DropdownFixture, ClickOpensAndAClickOnAnOptionPicksIt) {
    clickAt(h, {0, 500});
    ASSERT_TRUE(dropdown->isOpen());
    EXPECT_EQ(h.engine().ui().openDropdown(), dropdown);
    // Items are 80 high from the drop-down's bottom edge (450): the third spans 210..290.
    clickAt(h, {0, 250});
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_EQ(behind, 0);
}

// Near the foot of the design area the list has room below on a tall screen, whose canvas
// reaches lower, and opens upwards only where the canvas ends.
TEST_F(DropdownFixture, OpensUpwardsOnlyWhereTheCanvasHasNoRoomBelow) {
    struct Case {
        int w, h;
        bool upwards;
    };
    // The list needs to reach -1090. At 1080x1920 and 1920x1080 the canvas is 1920 units high and
    // ends at -960, so it opens upwards. At 390x844 the width stays 1080 and the height grows to
    // about 2337, ending near -1169, which leaves room below.
    for (const Case c : {Case{1080, 1920, true}, Case{390, 844, false}, Case{1920, 1080, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        h.engine().setOutputSize(c.w, c.h);
        dropdown->object().get<RectTransform>()->anchoredPosition = {0, -800};  // list: -850 to -1090
        h.frame();
        const DropdownListGeometry g = dropdownListGeometry(*dropdown, h.engine().screen().rect().y);
        // The list's y is measured from the drop-down, not the canvas: even opened upwards it
        // would start at about -750 in canvas units. Its sign therefore tells the direction.
        EXPECT_EQ(g.list.y > 0.0f, c.upwards) << g.list.y;
    }
}

TEST_F(DropdownFixture, PressOutsideTheListClosesItWithoutPicking) {
    clickAt(h, {0, 500});
    // Clear of both the list (210 to 450) and the drop-down itself (450 to 550).
    clickAt(h, {0, -600});
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_TRUE(picked.empty());
    clickAt(h, {0, 340});  // closed now: the button behind works again
    EXPECT_EQ(behind, 1);
}

TEST_F(DropdownFixture, SetValueClampsAndKeepsTheLabel) {
    SceneObject* l = h.create("Label", dropdown->object().parent());
    dropdown->label = l->add<Text>();
    // Past the end, so it becomes 2, the last of three options. The callback hears the clamped 2,
    // not the 7 asked for.
    dropdown->setValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->label->text(), "ไทย");
    // Clamped at the other end to 0, but silently, which is why picked still holds only the 2.
    dropdown->setValueWithoutNotify(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(picked, (std::vector<int>{2}));
}

class HiddenDropdown : public DropdownFixture, public ::testing::WithParamInterface<HideCase> {};

// Hiding must close the list at once, before another frame runs, and showing the widget again must
// not bring the list back.
TEST_P(HiddenDropdown, ClosesItsListAndDoesNotReopenWhenShown) {
    clickAt(h, {0, 500});
    ASSERT_TRUE(dropdown->isOpen());
    setShown(*dropdown, GetParam().how, false);
    EXPECT_FALSE(dropdown->isOpen());
    h.frame();
    setShown(*dropdown, GetParam().how, true);
    h.frame();
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(h.engine().ui().openDropdown(), nullptr);
    // This point lies within the second option's 290 to 370, so a list that was still open would
    // take the press and record a pick.
    clickAt(h, {0, 340});  // where the list was: the button behind gets it
    EXPECT_EQ(behind, 1);
    EXPECT_TRUE(picked.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenDropdown, ::testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case switches off one thing: a group on the root, a group on the drop-down, or the
// drop-down itself. Mind the opposite senses: true adds a blocking group, while for
// dropdownInteractable it is false that blocks.
struct ListPressCase {
    const char* name;
    bool groupOnRoot;
    bool groupOnDropdown;
    bool dropdownInteractable;
};

class ListPressAfterInteractionOff : public DropdownFixture,
                                     public ::testing::WithParamInterface<ListPressCase> {};

TEST_P(ListPressAfterInteractionOff, OnlyClosesTheList) {
    const ListPressCase& c = GetParam();
    // The list has to be opened while the drop-down still takes clicks; interaction is turned off
    // only afterwards.
    clickAt(h, {0, 500});
    ASSERT_TRUE(dropdown->isOpen());
    if (c.groupOnRoot) root->add<Group>()->interactable = false;
    if (c.groupOnDropdown) dropdown->object().add<Group>()->interactable = false;
    dropdown->interactable = c.dropdownInteractable;
    // The press still closes the list, so it can't stay stuck open, but the value remains at its
    // starting 0 and nothing is notified.
    clickAt(h, {0, 250});  // on the third option
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(behind, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListPressAfterInteractionOff,
                         ::testing::Values(ListPressCase{"groupOverIt", true, false, true},
                                           ListPressCase{"groupOnIt", false, true, true},
                                           ListPressCase{"itself", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The graphic is a child object that the toggle switches active or inactive as a whole. It follows
// the state through clicks and through silent changes from code alike.
TEST(ToggleWidget, ClickFlipsAndShowsTheGraphicOnlyWhenOn) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* o = uiBox(h, "Sound", root, {0, 0}, {100, 100});
    SceneObject* check = uiBox(h, "Check", o, {0, 0}, {80, 80});
    auto* t = o->add<Toggle>();
    t->graphic = check;
    std::vector<bool> seen;
    t->onValueChanged.push_back([&](bool on) { seen.push_back(on); });
    h.frame();
    EXPECT_FALSE(check->activeSelf());  // off at start: its graphic is hidden
    clickAt(h, {0, 0});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->activeSelf());
    // The mark is there to be hit only because the first click turned the toggle on. The click on
    // the child must work the parent's toggle.
    clickAt(h, {30, 30});  // on the check mark, which is below the toggle
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The graphic follows, but the callback isn't called, so seen keeps its two entries.
    t->setIsOnWithoutNotify(true);
    EXPECT_TRUE(check->activeSelf());
    EXPECT_EQ(seen.size(), 2u);
}

// The texts are the expected runs in order, and problem says whether the parser should report one.
// The two are separate: a piece can be shown as typed and be reported as well.
struct MarkupCase {
    const char* name;
    const char* markup;
    std::vector<std::string> texts;
    bool problem;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, CutsIntoRuns) {
    const MarkupCase& c = GetParam();
    std::string problem;
    // The colour, the size 40 and the false for bold are the style in force outside the tags. The
    // problem string stays empty when the markup is accepted.
    auto runs = parseStyledText(c.markup, Color{}, 40, false, &problem);
    std::vector<std::string> texts;
    for (auto& r : runs) texts.push_back(r.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
}

// A tag that is unknown or has a bad value stays in the text together with its closing tag, and
// doesn't split the run. A tag left open is no problem and applies to the end, but a lone "<" is
// reported even though it is shown unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    ::testing::Values(MarkupCase{"plain", "Level 3", {"Level 3"}, false},
                      MarkupCase{"nested", "a<b>b<color=#ff0000>c</color></b>d", {"a", "b", "c", "d"}, false},
                      MarkupCase{"unknownTagShownAsTyped", "x<i>y</i>", {"x<i>y</i>"}, true},
                      MarkupCase{"badColour", "<color=#12>z</color>", {"<color=#12>z</color>"}, true},
                      MarkupCase{"unclosedRunsToTheEnd", "<size=60>big", {"big"}, false},
                      MarkupCase{"strayLessThan", "1 < 2", {"1 < 2"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing a tag restores the style around it: B is no longer bold though still inside the size
// tag, and C falls back to the base size 40.
TEST(MarkupStyles, ColourSizeAndBoldApplyAndNest) {
    auto runs = parseStyledText("<size=60><b>A</b><color=#00ff0080>B</color></size>C", Color{}, 40, false);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].size, 60.0f);
    EXPECT_EQ(runs[1].color, Color::hex(0x00ff0080));
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(runs[2].size, 40.0f);
}

TEST(StyledTextLabel, RebuildsAfterSetTextAndWarnsOnceABadTagIsSeen) {
    Harness h;
    SceneObject* o = uiBox(h, "Goal", uiRoot(h), {}, {400, 100});
    auto* t = o->add<StyledText>();
    t->setText("<b>3</b> gems");
    // Read straight after setText with no frame between, so the tags must already be gone from the
    // answer.
    EXPECT_EQ(t->plainText(), "3 gems");
    t->setText("<wave>x");
    // Rebuilds the label now instead of waiting for a frame; the warning must name the tag so that
    // it can be found.
    t->rebuildNow();
    EXPECT_TRUE(h.logContains("<wave>"));
}

TEST(ScrollWidget, NormalizedPositionRoundTripsAndClamps) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* view = uiBox(h, "View", root, {0, 0}, {500, 400});
    auto* scroll = view->add<ScrollView>();
    scroll->horizontal = true;
    SceneObject* content = h.create("Content", view);
    auto* crt = content->add<RectTransform>();
    // The content is 1000 units larger than the view both ways, so a normalized step of 0.25 is
    // 250 units. With the pivot at the top left, position().x is the content's left edge, which
    // the check below relies on.
    crt->setFixed({0, 1}, {0, 0}, {1500, 1400});
    crt->pivot = {0, 1};
    scroll->content = crt;
    scroll->setNormalizedPosition({0.25f, 0.5f});  // before any layout: applied by it
    h.frame();
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.25f, 1e-4f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
    // Content left edge = viewport left - 0.25 * (1500 - 500).
    EXPECT_NEAR(content->position().x, -250.0f - 250.0f, 1e-3f);
    // Each axis is clamped on its own, 3 to 1 and -1 to 0, and reads back at once without a frame.
    scroll->setNormalizedPosition({3.0f, -1.0f});
    EXPECT_EQ(scroll->normalizedPosition(), (Vec2{1.0f, 0.0f}));
}

TEST(ScrollWidget, FlickGlidesOnAndStops) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* view = uiBox(h, "View", root, {0, 0}, {500, 400});
    view->add<Image>();
    auto* scroll = view->add<ScrollView>();
    SceneObject* content = h.create("Content", view);
    auto* crt = content->add<RectTransform>();
    // 4000 high in a view of 400 leaves 3600 units to scroll. The drag covers 160 of them, so the
    // glide has plenty of room before it meets the end.
    crt->setFixed({0.5f, 1}, {0, 0}, {500, 4000});
    crt->pivot = {0.5f, 1};
    scroll->content = crt;
    h.frame();
    // 1 is the top of the content and 0 the bottom, so scrolling down makes the value fall.
    ASSERT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    h.frame({down({0, -100})});
    // Four moves of 40 units, one a frame, end at y 60. The release comes at that same point, so
    // it adds no movement of its own and the glide comes from the speed of the drag.
    for (int i = 1; i <= 4; ++i) h.frame({moveTo({0, -100.0f + 40.0f * i})});
    h.frame({up({0, 60})});
    const float released = scroll->verticalNormalizedPosition();
    EXPECT_LT(released, 1.0f);
    h.frames(10);
    EXPECT_LT(scroll->verticalNormalizedPosition(), released);  // still moving up
    h.run(5.0);
    // Exactly zero, not merely small: the glide must come to a real stop within the five seconds.
    EXPECT_EQ(scroll->velocity(), (Vec2{}));
}

}  // namespace
}  // namespace spin::test
