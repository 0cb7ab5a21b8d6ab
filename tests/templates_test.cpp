// Templates from data files: decoding, building, and what broken files do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/assets/AssetStore.hpp"
#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Mask.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Toggle.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

// A component that exists for these tests alone, with one int, one float and one bool so that each
// of the three typed readers gets used. The initial values double as fallbacks, because
// registerSettings hands the current value of each field to its reader.
class Settings final : public Component {
public:
    // 32 bits wide, which is why the table below can use 4294967296, or 2 to the power 32, as a
    // whole number that JSON can hold and this field can't.
    int moves = 0;
    // A float reaches about 3.4e38, so 1e300 is a good number in the file and still out of range
    // here.
    float speed = 0.0f;
    bool clockwise = true;
};

// Call this before instantiating a template that names "Settings"; without it the type would be
// reported as unknown, as "Nope" is. Parsing doesn't need it, since type names are looked up when
// a copy is built.
void registerSettings(Assets& assets) {
    // The function runs again for each copy that is built, so each gets a component of its own. It
    // captures nothing and may be kept after registerSettings has returned.
    assets.registerComponent("Settings", [](SceneObject& o, const Fields& f) {
        auto* s = o.add<Settings>();
        // The second argument is what the field falls back to. The names given to these readers
        // are also the known ones: any other key, such as "extra" or "mvoes", is reported as an
        // unknown field.
        s->moves = f.integer("moves", s->moves);
        s->speed = f.number("speed", s->speed);
        s->clockwise = f.flag("clockwise", s->clockwise);
    });
}

// Each Settings value differs from its default (7 against 0, 42.5 against 0, false against true),
// so a field that was silently skipped would show up in the checks.
const char* kStage = R"({
  "name": "Stage", "tag": "Maze", "rotation": 15, "scale": [2, 2],
  "components": [ { "type": "Settings", "moves": 7, "speed": 42.5, "clockwise": false } ],
  "children": [
    { "name": "Point", "tag": "GreenPoint", "position": [100, 0],
      "components": [ { "type": "CircleCollider", "radius": 30, "sensor": true } ] },
    { "name": "Hidden", "active": false }
  ] })";

}  // namespace

// One parsed template is built twice, to show that it is a reusable description and that the
// copies are separate objects. The details are checked on the first copy, and the tag count covers
// both.
TEST(Templates, HelloABuiltTemplateCarriesItsTreeAndFields) {
    Harness h;
    registerSettings(h.runtime().assets());
    // The second argument is a label, not a path to open: it stands for the file name in messages
    // about this text.
    auto tmpl = h.engine().assetStore().parseTemplate(kStage, "test stage");
    ASSERT_TRUE(tmpl);
    SceneObject* a = h.runtime().instantiate(*tmpl);
    SceneObject* b = h.runtime().instantiate(*tmpl);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->tag(), "Maze");
    EXPECT_FLOAT_EQ(a->localRotation(), 15.0f);
    ASSERT_NE(a->get<Settings>(), nullptr);
    EXPECT_EQ(a->get<Settings>()->moves, 7);
    EXPECT_FLOAT_EQ(a->get<Settings>()->speed, 42.5f);
    EXPECT_FALSE(a->get<Settings>()->clockwise);
    // Fatal on a mismatch, because the lines after it index children 0 and 1. The inactive child
    // counts too.
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_EQ(a->child(0)->tag(), "GreenPoint");
    ASSERT_NE(a->child(0)->get<CircleCollider>(), nullptr);
    EXPECT_TRUE(a->child(0)->get<CircleCollider>()->isSensor());
    EXPECT_FALSE(a->child(1)->activeSelf());
    EXPECT_EQ(h.runtime().findAllWithTag("GreenPoint").size(), 2u) << "two copies, two points";
    // The streamed part is evaluated only when the check fails, and then the log holds at least
    // the error line, so back() has something to return.
    EXPECT_FALSE(h.logContains("error")) << h.log().back();
}

// One faulty text and what should come of it. The faults are of two kinds: those that make
// parseTemplate return nothing, and those that cost only a key, a field or a component while the
// rest is built.
struct BrokenCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* json;
    // Whether parseTemplate still gives a template; false means the whole text is refused.
    bool builds;
    const char* logged;
};

class BrokenTemplates : public ::testing::TestWithParam<BrokenCase> {};

// Every case gets a fresh Harness, so a message left by another case can't satisfy the log checks.
TEST_P(BrokenTemplates, AreLoggedAndFallBackSafely) {
    const BrokenCase& c = GetParam();
    Harness h;
    registerSettings(h.runtime().assets());
    auto tmpl = h.engine().assetStore().parseTemplate(c.json, "Stages/StageX");
    EXPECT_EQ(static_cast<bool>(tmpl), c.builds);
    // Faults inside a component come to light only while a copy is built. Without this step, cases
    // such as "unknown_field" would find nothing in the log.
    if (tmpl) h.runtime().instantiate(*tmpl);
    EXPECT_TRUE(h.logContains(c.logged)) << (h.log().empty() ? "nothing logged" : h.log().front());
    // The label must be in the log as well, so that a reader can tell which file the problem is
    // in.
    EXPECT_TRUE(h.logContains("Stages/StageX"));
}

// The misspelt keys are deliberate. Places are written as paths from the root with indices from 0:
// "/children/0/components/0/mvoes" is a key in the first component of the first child. The two
// huge speeds part ways: -1e400 is past what a double holds (about 1.8e308), so the text is
// refused, while 1e300 fits a double but not a float, so only the field is.
INSTANTIATE_TEST_SUITE_P(
    All, BrokenTemplates,
    ::testing::Values(
        BrokenCase{"not_json", "{ name: ", false, "not valid JSON"},
        BrokenCase{"no_name", R"({"tag": "Maze"})", false, "has no \"name\""},
        BrokenCase{"bad_position", R"({"name": "S", "position": [1]})", false, "\"position\""},
        BrokenCase{"component_without_type", R"({"name": "S", "components": [{}]})", false,
                   "needs a \"type\""},
        BrokenCase{"unknown_type", R"({"name": "S", "components": [{"type": "Nope"}]})", true,
                   "unknown component type \"Nope\""},
        BrokenCase{"wrong_field_type",
                   R"({"name": "S", "components": [{"type": "Settings", "moves": "ten"}]})", true,
                   "/components/0/moves: \"S\" Settings: \"moves\" must be a whole number"},
        BrokenCase{
            "unknown_field",
            R"({"name": "S", "children": [{"name": "P", "components": [{"type": "Settings", "mvoes": 3}]}]})",
            true, "/children/0/components/0/mvoes: \"P\" Settings: unknown field \"mvoes\""},
        BrokenCase{"unknown_object_key", R"({"name": "S", "postion": [1, 2]})", true,
                   "/postion: object \"S\": unknown key \"postion\""},
        BrokenCase{"integer_past_32_bits",
                   R"({"name": "S", "components": [{"type": "Settings", "moves": 4294967296}]})", true,
                   "\"moves\" is out of range"},
        BrokenCase{"number_past_double",
                   R"({"name": "S", "components": [{"type": "Settings", "speed": -1e400}]})", false,
                   "holds a number too large to read"},
        BrokenCase{"number_past_float",
                   R"({"name": "S", "components": [{"type": "Settings", "speed": 1e300}]})", true,
                   "\"speed\" is out of range"}),
    [](const auto& info) { return info.param.name; });

// With a sink set, every build and every failed load adds its problems to the vector and logs no
// error. Without one, a template's problems are logged on its first build only. The template has
// three faults: a bool for "moves", the unknown "extra" and the unknown type "Nope".
TEST(Templates, ASinkCollectsTheProblemsInsteadOfTheLogOnEveryBuild) {
    Harness h;
    registerSettings(h.runtime().assets());
    auto tmpl = h.engine().assetStore().parseTemplate(
        R"({"name": "S", "components": [{"type": "Settings", "moves": true, "extra": 1}, {"type": "Nope"}]})",
        "s.json");
    ASSERT_TRUE(tmpl);
    // Declared after the harness, so it is destroyed first; the sink has to be taken away before
    // the test ends, or the assets would keep a pointer to a dead vector.
    std::vector<TemplateProblem> problems;
    h.runtime().assets().setProblemSink(&problems);
    h.runtime().instantiate(*tmpl);
    h.runtime().instantiate(*tmpl);
    EXPECT_EQ(h.runtime().assets().loadTemplate("Stages/Stage99999"), nullptr);
    // The same missing name once more: the failure is remembered, yet the sink must hear of it
    // each time.
    EXPECT_EQ(h.runtime().assets().loadTemplate("Stages/Stage99999"), nullptr);
    h.runtime().assets().setProblemSink(nullptr);
    // Two builds with three problems each fill 0 to 5, and the two failed loads are 6 and 7. It is
    // fatal because the checks below index up to 7.
    ASSERT_EQ(problems.size(), 8u);
    EXPECT_EQ(problems[0].file, "s.json");
    EXPECT_EQ(problems[0].path, "/components/0/moves");
    EXPECT_EQ(problems[1].path, "/components/0/extra");
    EXPECT_EQ(problems[2].path, "/components/1/type");
    // A problem with the file as a whole has no place inside it, so its path is the root.
    EXPECT_EQ(problems[6].path, "/");
    EXPECT_NE(problems[7].message.find("not found"), std::string::npos)
        << "a remembered failure is told again";
    // Holds the harness by reference and counts anew on each call, so the same lambda serves
    // before and after the later builds.
    auto errors = [&h] {
        return std::count_if(h.log().begin(), h.log().end(),
                             [](const std::string& l) { return l.starts_with("error: "); });
    };
    EXPECT_EQ(errors(), 0);
    h.runtime().instantiate(*tmpl);
    // The template has already been built twice, but those builds went to the sink and must not
    // use up its one round of logging.
    EXPECT_EQ(errors(), 3) << "without a sink the first build logs";
    h.runtime().instantiate(*tmpl);
    EXPECT_EQ(errors(), 3) << "and later builds stay quiet";
}

// The name inside each file tells which folder it came from. Stage1 and Stage77 are written to the
// overlay, then a text that isn't there is read to show that the search goes on past the overlays.
TEST(Templates, EarlierAssetFoldersWinAndThePackagedOneIsSearchedLast) {
    spin::test::TempFolder mine;
    // An ofstream doesn't create folders, so this one must exist before the files are written.
    std::filesystem::create_directories(mine.path() + "/Stages");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // harness looks for it.
    std::ofstream(mine.path() + "/Stages/Stage1.json") << R"({"name": "MyOwnStage1"})";
    std::ofstream(mine.path() + "/Stages/Stage77.json") << R"({"name": "MyStage77"})";
    std::ofstream(mine.path() + "/Notes.txt") << "mine";
    spin::test::HarnessOptions options;
    // The second folder doesn't exist, which shows that a missing overlay is passed over and
    // doesn't stop the search.
    options.assetOverlays = {mine.path(), "/nonexistent/spinshot-folder"};
    Harness h(std::move(options));
    const Template* own = h.runtime().assets().loadTemplate("Stages/Stage1");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name, "MyOwnStage1");
    ASSERT_NE(h.runtime().assets().loadTemplate("Stages/Stage77"), nullptr);
    // Assets are asked for without their extension: "Notes" finds Notes.txt. value_or turns an
    // absent text into an empty one, which fails the comparison without throwing.
    EXPECT_EQ(h.runtime().assets().readText("Notes").value_or(""), "mine");
    EXPECT_TRUE(h.runtime().assets().readText("CountryCodes/cc")) << "the packaged folder is still searched";
}

// Absence is a null template or an empty optional, never an exception. A name that climbs out with
// ".." gets the same answer as one that isn't there.
TEST(Templates, MissingAndEscapingPathsReadAsAbsent) {
    Harness h;
    EXPECT_EQ(h.runtime().assets().loadTemplate("Stages/Stage99999"), nullptr);
    EXPECT_TRUE(h.logContains("Stages/Stage99999"));
    EXPECT_EQ(h.runtime().assets().loadTemplate("../../etc/passwd"), nullptr);
    EXPECT_FALSE(h.runtime().assets().readText("../CMakeCache"));
    EXPECT_FALSE(h.runtime().assets().readText("Languages/none"));
}

TEST(Templates, BuiltinImageResolvesItsSpriteByName) {
    Harness h;
    // Must come before the build, which looks the sprite up by its name and not by its file.
    h.runtime().assets().registerSprite({"Dot", "Dot.svg", 8, 8});
    auto tmpl = h.engine().assetStore().parseTemplate(
        R"({"name": "D", "components": [{"type": "Image", "sprite": "Dot", "color": "#ff000080"}]})", "dot");
    ASSERT_TRUE(tmpl);
    SceneObject* d = h.runtime().instantiate(*tmpl);
    auto* img = d->get<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->sprite, h.runtime().assets().sprite("Dot"));
    EXPECT_FLOAT_EQ(img->color.r, 1.0f);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence a
    // tolerance where red, at 255 / 255, is compared as exactly 1.
    EXPECT_NEAR(img->color.a, 0.5f, 0.01f);
}

// Each of the 20000 rounds opens an object and an array, and the second loop closes both. The text
// is therefore well-formed, and depth alone is the reason to refuse it.
TEST(Templates, TooDeepATreeIsRefused) {
    Harness h;
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += R"({"name": "a", "children": [)";
    deep += R"({"name": "leaf"})";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    EXPECT_EQ(h.engine().assetStore().parseTemplate(deep, "deep"), nullptr);
    EXPECT_TRUE(h.logContains("nested more than"));
}

// Copies placed "at the template's own world position and rotation": the root's authored
// placement is taken as world values under whatever parent the copy gets.
TEST(Templates, InstantiateInPlaceTakesTheAuthoredPlacementAsWorldValues) {
    // The parent is moved, turned and unevenly scaled, so mixing up local and world values can't
    // go unnoticed. A rotation taken as local would read 90 + 30 = 120 in the world instead of 30.
    Harness h;
    auto tmpl = h.engine().assetStore().parseTemplate(
        R"({ "name": "Glow", "position": [100, 50], "rotation": 30, "scale": [2, 3] })", "glow");
    ASSERT_TRUE(tmpl);
    SceneObject* parent = h.create("parent");
    parent->setPosition({500, -200});
    parent->setLocalRotation(90.0f);
    parent->setLocalScale({0.5f, 0.25f});
    // The cast gives both entries the same type; a bare nullptr would keep the list's type from
    // being deduced.
    for (SceneObject* under : {parent, static_cast<SceneObject*>(nullptr)}) {
        SCOPED_TRACE(under ? "under a parent" : "as a root");
        SceneObject* copy = h.runtime().instantiateInPlace(*tmpl, under);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent(), under);
        EXPECT_NEAR(copy->position().x, 100.0f, 1e-3f);
        EXPECT_NEAR(copy->position().y, 50.0f, 1e-3f);
        // Angles a full turn apart are equal, so the difference is wrapped first: 390 - 30 = 360
        // counts as 0.
        EXPECT_NEAR(wrapDegrees(copy->rotation() - 30.0f), 0.0f, 1e-3f);
        EXPECT_EQ(copy->localScale(), (Vec2{2, 3})) << "the scale stays the authored local one";
    }
}

// "a" has valid values, "b" the lowest mask, and "c" a category above the range and a mask below
// it. The refused values must leave the defaults, 1 and 0xffff.
TEST(Templates, CollidersTakeTheirLayersFromTheFile) {
    Harness h;
    auto tmpl = h.engine().assetStore().parseTemplate(R"({ "name": "Ball", "children": [
        { "name": "a", "components": [ { "type": "CircleCollider", "category": 2, "mask": 65533 } ] },
        { "name": "b", "components": [ { "type": "BoxCollider", "mask": 0 } ] },
        { "name": "c", "components": [ { "type": "ArcCollider", "category": 70000, "mask": -1 } ] } ] })",
                                                      "layers");
    ASSERT_TRUE(tmpl);
    SceneObject* o = h.runtime().instantiate(*tmpl);
    // Asked for by the base type, so the same call finds a circle, a box or an arc.
    const Collider* a = o->child(0)->get<Collider>();
    EXPECT_EQ(a->category(), 2);
    // 65533 is 0xfffd, every bit but the one worth 2, which is this collider's own category.
    EXPECT_EQ(a->mask(), 0xfffd);
    EXPECT_EQ(o->child(1)->get<Collider>()->mask(), 0) << "an effect that meets nothing";
    const Collider* c = o->child(2)->get<Collider>();
    // Cutting 70000 down to 16 bits would give 4464, so a 1 shows the value was refused. The mask
    // can't show that, as -1 cut down is 0xffff, the same as the default; there the logged message
    // tells the two apart.
    EXPECT_EQ(c->category(), 1);
    EXPECT_EQ(c->mask(), 0xffff);
    EXPECT_TRUE(h.logContains("\"category\" must be from 0 to 65535"));
    EXPECT_TRUE(h.logContains("\"mask\" must be from 0 to 65535"));
}

// Every component of the engine can be declared in a file, references to other objects of
// the copy included, so that effects, the ball and panels can be data.
TEST(Templates, EveryEngineComponentCanBeDeclared) {
    Harness h;
    h.runtime().assets().registerSprite({"Dot", "Dot.svg", 8, 8});
    // References are paths from the object that holds the component: "View/Content" goes down from
    // the panel, "../Ok/Face" goes up from "Sound" and down again, and "." is the object itself.
    // The objects they name must be built before the references are resolved.
    auto tmpl = h.engine().assetStore().parseTemplate(R"({ "name": "Panel", "components": [
        { "type": "RectTransform", "stretch": true, "offsetMin": [10, 20], "offsetMax": [-10, -20] },
        { "type": "Group", "alpha": 0.5, "interactable": false, "blocksTaps": false },
        { "type": "Image", "color": "#ffffff" },
        { "type": "Animator", "entryState": "Pop", "realTime": true, "speed": 2, "states": [
            { "name": "Pop", "duration": 0.5, "loop": true, "tracks": [
                { "property": "ScaleX", "keys": [ { "time": 0, "value": 0.5, "ease": "OutBack" },
                                                  { "time": 0.5, "value": 1 } ] },
                { "property": "Color", "keys": [ { "time": 0, "color": "#ff0000", "ease": "Step" },
                                                 { "time": 0.5, "color": "#0000ff80" } ] } ] } ] },
        { "type": "AudioSource", "clip": "Sounds/click", "loop": true, "volume": 0.25, "playOnEnable": false },
        { "type": "ScrollView", "content": "View/Content", "viewport": "View", "horizontal": true,
          "vertical": false, "inertia": false, "decelerationRate": 0.5 } ],
      "children": [
        { "name": "Ok", "components": [
            { "type": "Image", "sprite": "Dot", "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": false },
            { "type": "Button", "command": "Resume", "target": "Face", "normalTint": "#eeeeee", "interactable": false },
            { "type": "StyledText", "text": "<b>Go</b>", "fontSize": 60, "horizontalAlign": "Left",
              "verticalAlign": "Top", "wrap": false, "shrinkToFit": true } ],
          "children": [ { "name": "Face", "components": [ { "type": "Image", "color": "#00ff00" } ] } ] },
        { "name": "View", "components": [ { "type": "RectTransform" }, { "type": "Mask" }, { "type": "TapArea" } ],
          "children": [ { "name": "Content", "components": [
              { "type": "RectTransform", "sizeDelta": [600, 2000] },
              { "type": "GridLayout", "cellSize": [200, 100], "spacing": [10, 10], "columns": 3,
                "paddingLeft": 5, "paddingTop": 7, "align": "Center", "fitHeight": true } ] } ] },
        { "name": "Sound", "components": [
            { "type": "Toggle", "isOn": true, "graphic": "../Ok/Face", "interactable": false } ] },
        { "name": "Name", "components": [
            { "type": "InputField", "placeholder": "Your name", "characterLimit": 12, "text": "Ada",
              "textColor": "#112233", "padding": 8 },
            { "type": "Text", "text": "Language" },
            { "type": "Dropdown", "options": ["English", "Deutsch"], "value": 1, "label": ".",
              "itemHeight": 70, "styled": true } ] } ] })",
                                                      "panel");
    ASSERT_TRUE(tmpl);
    SceneObject* p = h.runtime().instantiate(*tmpl);
    // Any complaint about the declaration fails the test with its own text, so a renamed or
    // dropped field shows up even if no check below reads it.
    for (auto& line : h.log())
        if (line.starts_with("error") || line.starts_with("warning")) ADD_FAILURE() << line;

    EXPECT_EQ(p->get<RectTransform>()->anchorMax, (Vec2{1, 1}));
    EXPECT_FALSE(p->get<Group>()->interactable);
    auto* anim = p->get<Animator>();
    ASSERT_TRUE(anim->hasState("Pop"));
    EXPECT_TRUE(anim->realTime);
    auto* audio = p->get<AudioSource>();
    EXPECT_TRUE(audio->clip);
    EXPECT_TRUE(audio->loop);
    auto* scroll = p->get<ScrollView>();
    // Compared with the object inside this copy: a reference has to lead to the copy's own child.
    EXPECT_EQ(scroll->content.get(), p->findChild("View")->findChild("Content")->get<RectTransform>());
    EXPECT_EQ(scroll->viewport.get(), p->findChild("View")->get<RectTransform>());

    SceneObject* ok = p->findChild("Ok");
    auto* button = ok->get<Button>();
    EXPECT_EQ(button->command, "Resume");
    // "Ok" has an Image too, so this tells the declared target from the button's own picture.
    EXPECT_EQ(button->target.get(), ok->findChild("Face")->get<Image>());
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(ok->get<Image>()->fillMethod, FillMethod::Radial360);
    auto* styled = ok->get<StyledText>();
    EXPECT_EQ(styled->horizontalAlign, HorizontalAlign::Left);
    EXPECT_TRUE(styled->shrinkToFit);
    EXPECT_EQ(styled->plainText(), "Go");

    auto* grid = p->findChild("View")->findChild("Content")->get<GridLayout>();
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->padding.top, 7.0f);
    EXPECT_NE(p->findChild("View")->get<Mask>(), nullptr);
    EXPECT_NE(p->findChild("View")->get<TapArea>(), nullptr);
    auto* toggle = p->findChild("Sound")->get<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    // The toggle's graphic is held as an object, whereas the button's target is the Image on it.
    EXPECT_EQ(toggle->graphic.get(), ok->findChild("Face"));
    SceneObject* name = p->findChild("Name");
    EXPECT_EQ(name->get<InputField>()->text(), "Ada");
    EXPECT_EQ(name->get<InputField>()->characterLimit, 12);
    auto* drop = name->get<Dropdown>();
    // Options count from 0, so 1 is "Deutsch".
    EXPECT_EQ(drop->value(), 1);
    EXPECT_EQ(drop->label.get(), name->get<Text>());

    // The declared state plays from the first frame: its scale pops from half, its colour
    // holds red until the next key.
    h.frame();
    EXPECT_EQ(anim->currentState(), "Pop");
    // 0.75 is halfway from 0.5 to 1. The loose bound shows the scale has started from the first
    // key without depending on the exact frame time or easing curve.
    EXPECT_LT(p->localScale().x, 0.75f);
    // Declared white, so red can only come from the track. The comparison can be exact because a
    // Step key doesn't blend towards the next one.
    EXPECT_EQ(p->get<Image>()->color, Color::hex(0xff0000ff));
}

// One object carries all the faults, and each must be reported: the first bad component must not
// stop those after it from being built.
TEST(Templates, BadDeclarationsAreReportedAndLeaveDefaults) {
    Harness h;
    auto tmpl = h.engine().assetStore().parseTemplate(R"({ "name": "Odd", "components": [
        { "type": "Animator", "entryState": "Nowhere", "states": [
            { "name": "S", "tracks": [ { "property": "Wobble", "keys": [ { "time": 0, "value": 1, "ease": "Bouncy" } ] } ] },
            { "duration": 1 } ] },
        { "type": "Button", "target": "Missing" },
        { "type": "Button", "target": "." },
        { "type": "Toggle", "graphic": ".." },
        { "type": "Text", "horizontalAlign": "Middle" } ] })",
                                                      "odd");
    ASSERT_TRUE(tmpl);
    SceneObject* o = h.runtime().instantiate(*tmpl);
    EXPECT_TRUE(
        h.logContains("\"property\" must be OffsetX, OffsetY, Rotation, ScaleX, ScaleY, Alpha or Color"));
    EXPECT_TRUE(h.logContains("\"ease\" must be Linear, Step, In, Out, InOut or OutBack"));
    // The second state has no "name", so it is reported under an empty one.
    EXPECT_TRUE(h.logContains("state \"\" refused"));
    EXPECT_TRUE(h.logContains("\"entryState\" names no state"));
    EXPECT_TRUE(h.logContains("\"target\" names \"Missing\", which is no object of the copy"));
    EXPECT_TRUE(h.logContains("\"horizontalAlign\" must be Left, Center or Right"));
    // The toggle sits on the root of the copy, so ".." leads out of it and finds no object.
    EXPECT_TRUE(h.logContains("\"graphic\" names \"..\", which is no object"));
    // "." does find an object, but one without an Image, hence a message different from the one
    // for a missing name.
    EXPECT_TRUE(h.logContains("\"target\" names \".\", which has no Image"));
    // Both buttons name a bad target, so it doesn't matter which of them get returns.
    EXPECT_EQ(o->get<Button>()->target.get(), nullptr);
    EXPECT_EQ(o->get<Text>()->horizontalAlign, HorizontalAlign::Center);
}

// Every number of an engine component has bounds: a value past them is reported with its place
// and the field keeps its default, so no file can make the engine allocate or loop without end.
struct BoundCase {
    const char* name;
    // A std::string and not a plain pointer, since the text_length case puts its value together at
    // run time.
    std::string component;  // the component's object in a file, its value out of bounds
    const char* logged;
    // Called after the build and given the copy's root; it returns true if the refused field still
    // has its default.
    std::function<bool(SceneObject&)> keptDefault;
};

class OutOfBounds : public ::testing::TestWithParam<BoundCase> {};

// The component itself must survive: keptDefault reads through get without a null check, so only
// the field may be dropped.
TEST_P(OutOfBounds, IsReportedAndTheFieldKeepsItsDefault) {
    const BoundCase& c = GetParam();
    Harness h;
    // The case's component is placed as the only entry of "components", so its problems are always
    // under /components/0/.
    auto tmpl = h.engine().assetStore().parseTemplate(
        std::string(R"({"name": "O", "components": [)") + c.component + "]}", "bounds");
    ASSERT_TRUE(tmpl);
    SceneObject* o = h.runtime().instantiate(*tmpl);
    EXPECT_TRUE(h.logContains(c.logged)) << (h.log().empty() ? "nothing logged" : h.log().back());
    EXPECT_TRUE(h.logContains("bounds: /components/0/"));
    EXPECT_TRUE(c.keptDefault(*o));
}

// Several values sit right at a limit: 2 points where 3 are needed, 10001 characters where 10000
// are allowed. In "lifetime_range" only the upper value is too large, and its maximum must stay at
// the default 1. Numbers in messages may be written differently from the file, as 1e30 is reported
// as 1e+30.
INSTANTIATE_TEST_SUITE_P(
    All, OutOfBounds,
    ::testing::Values(
        BoundCase{"particles_at_once", R"({"type": "ParticleEmitter", "maxParticles": 2000000000})",
                  "\"maxParticles\" is 2000000000; it must be from 0 to 10000",
                  [](SceneObject& o) { return o.get<ParticleEmitter>()->maxParticles == 500; }},
        BoundCase{"lifetime_range", R"({"type": "ParticleEmitter", "lifetime": [0.5, 1e30]})",
                  "\"lifetime\" holds 1e+30; each value must be from 0 to 60",
                  [](SceneObject& o) { return o.get<ParticleEmitter>()->lifetime.max == 1.0f; }},
        BoundCase{"circle_radius", R"({"type": "CircleCollider", "radius": 0})",
                  "\"radius\" is 0; it must be from 1 to 100000",
                  [](SceneObject& o) { return o.get<CircleCollider>()->radius() == 50.0f; }},
        BoundCase{"polygon_corners", R"({"type": "PolygonCollider", "points": [[0, 0], [10, 0]]})",
                  "\"points\" has 2 points; it must have from 3 to 256",
                  [](SceneObject& o) { return o.get<PolygonCollider>()->points().empty(); }},
        BoundCase{"group_alpha", R"({"type": "Group", "alpha": 2})", "\"alpha\" is 2; it must be from 0 to 1",
                  [](SceneObject& o) { return o.get<Group>()->alpha == 1.0f; }},
        BoundCase{"text_length", R"({"type": "Text", "text": ")" + std::string(10001, 'a') + R"("})",
                  "\"text\" has 10001 characters; it may have at most 10000",
                  [](SceneObject& o) { return o.get<Text>()->text().empty(); }}),
    [](const auto& info) { return info.param.name; });
