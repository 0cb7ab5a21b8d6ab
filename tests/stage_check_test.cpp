// The stage checks, the stage loader and the stage-part kinds: what a broken stage file
// reports (file, JSON path, what is wrong), what the game does with it, and what a part
// builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/assets/AssetStore.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/StageCheck.hpp"
#include "game/stages/StageComponents.hpp"
#include "game/stages/StageLoader.hpp"
#include "game/stages/Wall.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/Harness.hpp"
#include "support/StageHazards.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

namespace {

// Starts the engine with the game's own assets registered. The overlay folders let a test put
// stage files of its own beside the packaged ones.
HarnessOptions gameAssets(std::vector<std::string> overlays = {}) {
    HarnessOptions o;
    o.onStart = registerGameAssets;
    o.assetOverlays = std::move(overlays);
    return o;
}

// A small sound stage; each case below spoils one thing of it.
const char* kMaze =
    R"("type": "MazeScript", "TotalNumberOfMoves": 8, "TotalTimeInSeconds": 40, "BallShootingSpeed": 2)";
// The one thing to collect in the sound stage: a target tag, a picture and a collider. It is a
// complete child object, so further children are added by appending text that begins with a comma.
const char* kPoint = R"({ "name": "P", "tag": "GreenPoint", "position": [150, 0],
    "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] })";

// `maze` is the inside of the root's only component, without braces, and `children` is a
// comma-separated list of objects. Both are pasted in as they are, so a caller can spoil the JSON
// at will.
std::string stage(const std::string& maze, const std::string& children) {
    return R"({ "name": "S", "tag": "Maze", "components": [ { )" + maze + R"( } ], "children": [ )" +
           children + " ] }";
}

std::vector<TemplateProblem> check(Harness& h, const std::string& json) {
    std::string error;
    auto tmpl = h.engine().assetStore().parseTemplate(json, "S.json", &error);
    // Text that does not parse never reaches checkStage. Its error is turned into a single problem
    // at "/", so broken JSON can sit in the same table as the other cases.
    if (!tmpl) return {{"S.json", "/", error}};
    auto problems = checkStage(h.runtime(), *tmpl, "S.json");
    // The frame lets anything the check put off until the end of a frame happen before the test
    // looks at the scene.
    h.frame();
    return problems;
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `json` is an owned string because most cases build it from pieces, while the pointers refer to
// literals.
struct ProblemCase {
    const char* name;
    std::string json;
    const char* path;     // of the first problem
    const char* message;  // a piece of it
};

// Holds no state of its own; it only gives the table its parameter type, and each case makes a
// fresh engine.
class StageProblems : public ::testing::TestWithParam<ProblemCase> {};

// Only the first problem is compared. A spoiled stage may report others after it, so a case
// depends on the order in which checkStage finds things as well as on what it finds.
TEST_P(StageProblems, AreReportedWithTheirPlace) {
    const ProblemCase& c = GetParam();
    Harness h(gameAssets());
    auto problems = check(h, c.json);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "S.json");
    EXPECT_EQ(problems[0].path, c.path) << problems[0].text();
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].text();
}

std::string withPoint(const std::string& maze) { return stage(maze, kPoint); }
// Adds fields after the sound ones. To spoil a field that kMaze already sets, a case writes the
// whole list out instead, so that no key appears twice.
std::string mazeWith(const std::string& extra) { return std::string(kMaze) + ", " + extra; }
// `more` follows the closed component list, so it must bring its own leading comma, as the orange
// target's children do.
std::string target(const std::string& tag, const std::string& components, const std::string& more = "") {
    return R"({ "name": "T", "tag": ")" + tag + R"(", "position": [0, 150], "components": [ )" + components +
           " ]" + more + " }";
}

// `n` sound posts after the point, and emitters keeping `each` particles.
std::string posts(int n) {
    // The list begins with the point, so the result can be used as a stage's whole children list
    // and the stage still has something to collect.
    std::string out = kPoint;
    for (int i = 0; i < n; ++i)
        out += R"(, { "name": "Post", "tag": "Maze", "components": [ { "type": "Circle", "radius": 10 } ] })";
    return out;
}
// Unlike posts(), this returns only pieces that begin with a comma, so the caller has to put a
// first child in front.
std::string emitters(int n, int each) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += R"(, { "name": "Sparks", "components": [ { "type": "ParticleEmitter", "maxParticles": )" +
               std::to_string(each) + " } ] }";
    return out;
}

// Values sit just outside their limits where they can: background 6 for a range of 0 to 5,
// speed-ups 0 and 6 for 1 to 5. A missing time budget is reported as 0. The budget cases count the
// whole stage: 400 posts, the point and the root make 402 objects, and three emitters of 1000 make
// 3000 particles. The ring moved 60 units with radius 375 reaches 435 by those numbers alone; the
// expected 448 takes in 13 more.
INSTANTIATE_TEST_SUITE_P(
    All, StageProblems,
    ::testing::Values(
        ProblemCase{"broken_json", "{ \"name\": ", "/", "not valid JSON"},
        ProblemCase{"unknown_field", withPoint(mazeWith(R"("TotalNumberOfMovse": 3)")),
                    "/components/0/TotalNumberOfMovse", "unknown field"},
        ProblemCase{"wrong_type", withPoint(mazeWith(R"("DoubleRotation": "yes")")),
                    "/components/0/DoubleRotation", "must be true or false"},
        ProblemCase{
            "negative_moves",
            withPoint(
                R"("type": "MazeScript", "TotalNumberOfMoves": -1, "TotalTimeInSeconds": 40, "BallShootingSpeed": 2)"),
            "/components/0/TotalNumberOfMoves", "must be from 1"},
        ProblemCase{"no_time_budget",
                    withPoint(R"("type": "MazeScript", "TotalNumberOfMoves": 5, "BallShootingSpeed": 2)"),
                    "/components/0/TotalTimeInSeconds", "is 0"},
        ProblemCase{"background_past_the_list", withPoint(mazeWith(R"("StageBackgroundColor": 6)")),
                    "/components/0/StageBackgroundColor", "from 0 to 5"},
        ProblemCase{"too_many_speed_ups",
                    withPoint(mazeWith(R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 6)")),
                    "/components/0/noOfTimesSpeedWillIncrease", "from 1 to 5"},
        ProblemCase{"no_speed_ups",
                    withPoint(mazeWith(R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 0)")),
                    "/components/0/noOfTimesSpeedWillIncrease", "from 1 to 5"},
        ProblemCase{
            "ball_faster_than_physics",
            withPoint(
                R"("type": "MazeScript", "TotalNumberOfMoves": 5, "TotalTimeInSeconds": 40, "BallShootingSpeed": 70)"),
            "/components/0/BallShootingSpeed", "30000 units per second"},
        ProblemCase{"root_without_maze_script",
                    R"({ "name": "S", "children": [ )" + std::string(kPoint) + " ] }", "/", "no MazeScript"},
        ProblemCase{
            "maze_script_below_the_root",
            stage(kMaze, std::string(kPoint) + R"(, { "name": "M", "components": [ { )" + kMaze + " } ] }"),
            "/children/1", "only the root"},
        ProblemCase{"target_without_image",
                    stage(kMaze, target("Diamond", R"({ "type": "CircleCollider", "radius": 34 })")),
                    "/children/0", "without an Image"},
        ProblemCase{"target_without_collider",
                    stage(kMaze, target("GreenPoint", R"({ "type": "Image", "sprite": "GreenPoint" })")),
                    "/children/0", "without a collider"},
        ProblemCase{
            "image_with_unknown_sprite",
            stage(kMaze,
                  target("GreenPoint",
                         R"({ "type": "Image", "sprite": "GrenPoint" }, { "type": "CircleCollider" })")),
            "/children/0/components/0/sprite", "not in the sprite catalogue"},
        ProblemCase{
            "orange_target_with_children",
            stage(
                kMaze,
                target(
                    "OrangePoint",
                    R"({ "type": "Image", "sprite": "OrangePoint" }, { "type": "CircleCollider", "radius": 34 })",
                    R"(, "children": [ { "name": "Glow" } ])")),
            "/children/0", "orange target with children"},
        ProblemCase{
            "nothing_to_collect",
            stage(
                kMaze,
                target(
                    "BlackPoint",
                    R"({ "type": "Image", "sprite": "BlackPoint" }, { "type": "CircleCollider", "radius": 34 })")),
            "/", "no target to collect"},
        ProblemCase{"gem_goal_past_the_gems", withPoint(mazeWith(R"("MinNumOfDaimondsToGet": 1)")), "/",
                    "cannot be won"},
        ProblemCase{"unknown_tag", stage(kMaze, std::string(kPoint) + R"(, { "name": "W", "tag": "Mace" })"),
                    "/children/1", "unknown tag \"Mace\""},
        ProblemCase{"double_rotation_without_rotators", withPoint(mazeWith(R"("DoubleRotation": true)")), "/",
                    "no part has"},
        ProblemCase{
            "part_past_the_stage_radius",
            stage(
                kMaze,
                std::string(kPoint) +
                    R"(, { "name": "R", "tag": "Maze", "position": [60, 0], "components": [ { "type": "RingArc", "radius": 375 } ] })"),
            "/children/1", "reaches 448 units"},
        ProblemCase{
            "ring_without_a_sprite_of_its_size",
            stage(
                kMaze,
                std::string(kPoint) +
                    R"(, { "name": "R", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 310 } ] })"),
            "/children/1/components/0/radius", "150, 225, 300 or 375"},
        ProblemCase{
            "arc_ending_before_it_starts",
            stage(
                kMaze,
                std::string(kPoint) +
                    R"(, { "name": "R", "tag": "Maze", "components": [ { "type": "RingArc", "startAngle": 90, "endAngle": 10 } ] })"),
            "/children/1/components/0/endAngle", "after startAngle"},
        ProblemCase{"more_objects_than_the_budget", stage(kMaze, posts(400)), "/",
                    "the stage has 402 objects; a stage may have at most 400"},
        ProblemCase{"more_particles_than_the_budget", stage(kMaze, std::string(kPoint) + emitters(3, 1000)),
                    "/", "the stage has 3000 particles"},
        ProblemCase{
            "polygon_with_two_corners",
            stage(
                kMaze,
                std::string(kPoint) +
                    R"(, { "name": "Q", "tag": "Maze", "components": [ { "type": "Polygon", "points": [[0, 0], [50, 0]] } ] })"),
            "/children/1/components/0/points", "three corners"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that once crashed or stalled the game are refused like any other broken stage.
class StageHazards : public ::testing::TestWithParam<spin::test::StageHazard> {};

// Here `json` is called, so a hazard's text is built when its case runs, not while the tests are
// being registered. As above, only the first problem is compared.
TEST_P(StageHazards, AreRefusedWithTheirPlace) {
    const auto& c = GetParam();
    Harness h(gameAssets());
    auto problems = check(h, c.json());
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].path, c.path) << problems[0].text();
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].text();
}

INSTANTIATE_TEST_SUITE_P(All, StageHazards, ::testing::ValuesIn(spin::test::stageHazards()),
                         [](const auto& info) { return info.param.name; });

TEST(StageCheck, ASoundStageHasNoProblemsAndLeavesNothingBehind) {
    Harness h(gameAssets());
    // Two settings that fail in the table above are met here: the gem goal of 1 has its Diamond,
    // and DoubleRotation has a RotateClockWise part. Both hang on the one ring, with the gem a
    // level deeper, so the check has to look below the root's own children.
    const std::string json =
        stage(mazeWith(R"("MinNumOfDaimondsToGet": 1, "DoubleRotation": true)"), std::string(kPoint) + R"(,
        { "name": "Ring", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 300, "startAngle": 20, "endAngle": 340 },
                                                         { "type": "RotateClockWise", "MazeRotatingSpeed": 30 } ],
          "children": [ { "name": "G", "tag": "Diamond", "position": [200, 0],
                          "components": [ { "type": "Image", "sprite": "Diamond" }, { "type": "CircleCollider", "radius": 34 } ] } ] })");
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // the empty list of a passing run.
    EXPECT_TRUE(check(h, json).empty()) << check(h, json).front().text();
    h.frame();
    EXPECT_EQ(h.runtime().find("StageCheck"), nullptr);
    EXPECT_TRUE(h.runtime().findAllWithTag("GreenPoint").empty()) << "the checked copy never joins the scene";
}

TEST(StageCheck, EveryProblemIsReportedNotJustTheFirst) {
    Harness h(gameAssets());
    // The maze has a bad move count, a bad background and an unknown field, and leaves out the
    // time and the ball speed. The Diamond has no components at all.
    auto problems = check(
        h, stage(R"("type": "MazeScript", "TotalNumberOfMoves": -2, "StageBackgroundColor": 9, "Typo": 1)",
                 target("Diamond", "")));
    std::vector<std::string> paths;
    for (auto& p : problems) paths.push_back(p.path);
    // The comparison is exact, so it fixes the order and the number of reports too; a new check
    // that this stage fails belongs in this list. The last path comes twice because the target
    // lacks both an Image and a collider.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "/components/0/BallShootingSpeed", "/components/0/StageBackgroundColor",
                         "/components/0/TotalTimeInSeconds", "/components/0/TotalNumberOfMoves",
                         "/components/0/Typo", "/children/0", "/children/0"}));
}

// Stage parts, once active, build their pictures first among their children, then colliders.
TEST(StageParts, BuildTheirPicturesAndColliders) {
    Harness h(gameAssets());
    auto tmpl = h.engine().assetStore().parseTemplate(R"({ "name": "S", "children": [
        { "name": "Arc", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 225, "startAngle": 45, "endAngle": 315 } ],
          "children": [ { "name": "OnTheArc" } ] },
        { "name": "Ring", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 150 } ] },
        { "name": "Wall", "tag": "Maze", "components": [ { "type": "Wall", "length": 160, "thickness": 30 } ] },
        { "name": "Post", "tag": "Maze", "components": [ { "type": "Circle", "radius": 26 } ] },
        { "name": "Box", "tag": "Maze", "components": [ { "type": "Polygon", "points": [[0, 0], [100, 0], [100, 100], [0, 100]] } ] } ] })",
                                                      "parts.json");
    ASSERT_TRUE(tmpl);
    SceneObject* root = h.runtime().instantiate(*tmpl);
    h.frame();
    // Counts colliders on the object itself, not on its children, because the parts put their
    // colliders beside the part component and only the pictures below it.
    auto count = [](SceneObject* o, ColliderKind kind) {
        int n = 0;
        for (auto& c : o->components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->kind() == kind) ++n;
        return n;
    };
    SceneObject* arc = root->child(0);
    // Four children: the ring's picture, a picture for each of its two ends, and the one child
    // from the file.
    ASSERT_EQ(arc->childCount(), 4);
    EXPECT_EQ(arc->child(3)->name(), "OnTheArc") << "the file's children stay above the pictures";
    Image* ring = arc->child(0)->get<Image>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->sprite, h.runtime().assets().sprite("Ring225"));
    EXPECT_EQ(ring->fillMethod, FillMethod::Radial360);
    // From 45 to 315 degrees is a sweep of 270, and 270 / 360 fills 0.75 of the picture. The fill
    // says only how much is drawn; the picture's rotation of 45 sets where it begins.
    EXPECT_NEAR(ring->fillAmount, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(arc->child(0)->localRotation(), 45.0f);
    // An end's picture sits on the ring's radius at the start angle: 225 * cos(45 degrees) is
    // about 159.1.
    EXPECT_NEAR(arc->child(1)->localPosition().x, 225.0f * std::cos(45.0f * kDegToRad), 0.01f);
    EXPECT_EQ(count(arc, ColliderKind::Arc), 1);
    EXPECT_EQ(count(arc, ColliderKind::Circle), 2) << "round ends where the picture has them";
    auto* arcCollider = arc->get<ArcCollider>();
    // The collider must cover the same 270 degrees as the picture, or the ball would hit a gap or
    // pass through visible ring.
    EXPECT_FLOAT_EQ(arcCollider->sweep(), 270.0f);

    // This ring gives no angles, so the defaults have to close the circle.
    SceneObject* ring150 = root->child(1);
    EXPECT_EQ(ring150->childCount(), 1) << "a closed ring has no ends";
    EXPECT_EQ(count(ring150, ColliderKind::Circle), 0);

    SceneObject* wall = root->child(2);
    ASSERT_EQ(wall->childCount(), 1);
    // The length counts the round ends: 160 less the thickness of 30 leaves a straight middle of
    // 130. The picture is 64 wider than that, 194 in all, while the box collider below keeps to
    // the 130.
    EXPECT_EQ(wall->child(0)->get<RectTransform>()->sizeDelta.x, 130.0f + 64.0f);
    auto* box = wall->get<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size().x, 130.0f);
    EXPECT_EQ(box->size().y, 30.0f);
    // The box stops 15 units short of each end of the wall, and the circles cover what is left.
    EXPECT_EQ(count(wall, ColliderKind::Circle), 2);

    EXPECT_FLOAT_EQ(root->child(3)->get<CircleCollider>()->radius(), 26.0f);
    // A post's size reaches its picture through the scale, not through the picture's own size:
    // radius 26 gives a scale of 2.
    EXPECT_FLOAT_EQ(root->child(3)->child(0)->localScale().x, 2.0f);

    SceneObject* poly = root->child(4);
    EXPECT_EQ(poly->childCount(), 4);
    // Four corners make four sides, since the last corner is joined back to the first without
    // being listed again. Each side has a box, and each corner a circle that closes the joint.
    EXPECT_EQ(count(poly, ColliderKind::Box), 4);
    EXPECT_EQ(count(poly, ColliderKind::Circle), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(poly->child(i)->get<Image>()->blocksTaps) << "taps on the stage fire";
}

// The game's side: a stage that cannot be played is one log line and no template.
class StageLoading : public ::testing::Test {
protected:
    // Three stages, one for each outcome: stage 1 is sound, stage 2 parses but has a background
    // past the last one, and stage 3 does not parse. They are written before a test starts its
    // engine.
    void SetUp() override {
        // An output file stream does not create missing folders, so without this the writes below
        // would quietly produce nothing.
        std::filesystem::create_directories(own_.path() + "/Stages");
        write(1, stage(kMaze, kPoint));
        write(2, stage(mazeWith(R"("StageBackgroundColor": 7)"), kPoint));
        write(3, "{ broken");
    }
    void write(int n, const std::string& json) {
        std::ofstream(own_.path() + "/Stages/Stage" + std::to_string(n) + ".json") << json;
    }
    // Counts over the whole log so far, so a test compares the number before and after a call.
    int errorLines(Harness& h) {
        return static_cast<int>(std::count_if(h.log().begin(), h.log().end(),
                                              [](const std::string& l) { return l.starts_with("error: "); }));
    }
    // Belongs to the fixture and so outlives the engines, which are local to the test bodies and
    // read stages from this folder.
    spin::test::TempFolder own_;
};

TEST_F(StageLoading, ASoundStageLoadsAndEveryOtherIsOneLine) {
    Harness h(gameAssets({own_.path()}));
    // The sound stage goes first, while the log can still be required to hold no error at all.
    EXPECT_NE(loadStage(h.runtime(), 1), nullptr);
    EXPECT_EQ(errorLines(h), 0);
    struct Case {
        int stage;
        const char* logged;
    };
    // Stage 3 is listed twice to look for two pieces of its line. This also shows that a stage
    // refused once is refused and logged again the next time, not silently remembered as missing.
    for (const Case& c :
         {Case{2, "stage 2 cannot be played: "}, Case{3, "not valid JSON"}, Case{3, "stage 3 cannot"},
          Case{999, "no Stages/Stage999.json"}, Case{0, "start at 1"}, Case{-4, "start at 1"}}) {
        // Taken afresh for each case, because the lines of the earlier cases stay in the log.
        const int before = errorLines(h);
        EXPECT_EQ(loadStage(h.runtime(), c.stage), nullptr) << c.stage;
        EXPECT_EQ(errorLines(h), before + 1) << c.stage;
        EXPECT_NE(h.log().back().find(c.logged), std::string::npos) << h.log().back();
    }
    // Six cases log one line each, so the sixth line from the end belongs to the first case, stage
    // 2. Adding a case, or logging anything else in the loop, moves it.
    EXPECT_NE(h.log()[h.log().size() - 6].find("Stage2.json: /components/0/StageBackgroundColor"),
              std::string::npos)
        << "the line names the file and the place";
}

TEST_F(StageLoading, CountStagesCountsFilesUpToTheFirstGap) {
    // With stages 1, 2, 3 and 5 in the folder, number 4 is the gap.
    write(5, stage(kMaze, kPoint));
    Harness h(gameAssets({own_.path()}));
    // The packaged stages lie under the overlay and may fill the gap, so only a lower bound holds
    // here.
    EXPECT_GE(countStages(h.runtime().assets()), 3) << "broken stages still count; the packaged ones too";
    spin::test::TempFolder empty;
    Log log;
    // With an empty main folder the overlay is the only source of stages, so the count is exact:
    // it stops at 3 and stage 5 is not reached.
    AssetStore bare(empty.path(), log, {own_.path()});
    EXPECT_EQ(countStages(bare), 3);
}

}  // namespace

namespace {

// Places every shipped stage in turn, inactive, and hands its root to `fn`.
void forEachShippedStage(const std::function<void(int, SceneObject&, const MazeScript&)>& fn) {
    Harness h(gameAssets());
    const int stages = countStages(h.runtime().assets());
    // Without a lower bound, a missing stage folder would make the loop empty and its checks pass
    // unseen. A failed ASSERT leaves only this helper; the calling test goes on with whatever was
    // visited.
    ASSERT_GE(stages, 15);
    for (int n = 1; n <= stages; ++n) {
        const Template* t = loadStage(h.runtime(), n);
        ASSERT_NE(t, nullptr) << "stage " << n << " fails its checks";
        SceneObject* holder = h.create("Holder");
        // Deactivated before the stage is placed under it, so the parts do not wake and build
        // their pictures and ends. The visitor then sees the objects the file describes and
        // nothing added.
        holder->setActive(false);
        SceneObject* root = h.runtime().instantiate(*t, holder);
        // The root's MazeScript can be dereferenced without a test because a stage without one is
        // refused by the checks and would have stopped at the ASSERT above.
        fn(n, *root, *root->get<MazeScript>());
        // Destroying the holder takes the stage with it, and the frame clears it away before the
        // next one. `fn` must therefore keep copies of what it needs, not pointers into the stage.
        h.runtime().destroy(holder);
        h.frame();
    }
}

// Visits an object before its children, and the children in order, down to any depth.
void visitTree(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    for (int i = 0; i < o.childCount(); ++i) visitTree(*o.child(i), fn);
}

}  // namespace

// The shipped stages together show the player every kind of target and every setting.
TEST(ShippedStages, TogetherUseEveryTagAndSetting) {
    std::set<std::string> tags, kinds;
    std::set<int> backgrounds, speedUps;
    std::set<bool> clockwise;
    bool doubleRotation = false, gap = false;
    forEachShippedStage([&](int, SceneObject& root, const MazeScript& m) {
        backgrounds.insert(m.StageBackgroundColor);
        // The count means something only where speed-ups are switched on, so a value left in a
        // stage without them does not count as shown.
        if (m.enableSpeedIncrement) speedUps.insert(m.noOfTimesSpeedWillIncrease);
        // The direction counts only where the stage itself visibly turns: not under
        // DoubleRotation, where the parts' own rotators are looked for instead, and not at speed
        // 0.
        if (!m.DoubleRotation && m.MazeRotatingSpeed != 0.0f) clockwise.insert(m.RotateMazeClockwise);
        visitTree(root, [&](SceneObject& o) {
            tags.insert(o.tag());
            if (auto* arc = o.get<RingArc>(); arc && arc->sweep() < 360.0f) gap = true;
            if (o.get<Wall>()) kinds.insert("Wall");
            if (o.get<Circle>()) kinds.insert("Circle");
            if (o.get<Polygon>()) kinds.insert("Polygon");
            // A rotator in a stage without DoubleRotation does not count; the setting and a part
            // that uses it have to appear in the same stage.
            if (m.DoubleRotation && (o.get<RotateClockWise>() || o.get<RotateAntiClockwise>()))
                doubleRotation = true;
        });
    });
    // The tags need only include these, as stages may use others or none, while the sets compared
    // below must match exactly.
    for (const char* tag :
         {"GreenPoint", "Diamond", "OrangePoint", "OrangeGem", "BlackPoint", "DestroyBall", "Maze"})
        EXPECT_TRUE(tags.contains(tag)) << tag;
    EXPECT_EQ(kinds, (std::set<std::string>{"Circle", "Polygon", "Wall"}));
    EXPECT_TRUE(gap) << "a ring with a gap";
    EXPECT_TRUE(doubleRotation) << "DoubleRotation with rotators";
    EXPECT_EQ(clockwise, (std::set<bool>{false, true})) << "the stage spins both ways";
    // This is an exact match, although the checks allow 1 to 5: a shipped stage with 1 or 5
    // speed-ups would fail here until the set is widened.
    EXPECT_EQ(speedUps, (std::set<int>{2, 3, 4}));
    // These are all the values the checks accept, so each background appears in at least one
    // shipped stage.
    EXPECT_EQ(backgrounds, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// A level with moves left ends as soon as its goals are met and three gems are collected. A
// fourth gem would then still lie on the stage when the panel gives one star for it, unless
// the player had happened to keep a point for last; fewer than three would leave the level
// running until the last ball. So every stage holds exactly three.
TEST(ShippedStages, EachHoldsExactlyThreeGems) {
    forEachShippedStage([](int n, SceneObject& root, const MazeScript&) {
        int gems = 0;
        // Both gem tags count alike, each match adding one, at any depth in the stage.
        visitTree(root, [&](SceneObject& o) { gems += o.tag() == "Diamond" || o.tag() == "OrangeGem"; });
        EXPECT_EQ(gems, 3) << "stage " << n;
    });
}
