// The stage's settings record and its spinning: defaults of a bare template, the root's
// spin in both directions, DoubleRotation handing the turning to the parts, and the pause.
#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/stages/StageComponents.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

namespace {

// The component types are registered as the runtime starts, before any test hands over a template
// that names them.
HarnessOptions withStageComponents() {
    HarnessOptions o;
    o.onStart = [](Runtime& rt) { registerStageComponents(rt.assets()); };
    return o;
}

// Gives null when the template does not parse, so each test asserts on the result before using it.
SceneObject* build(Harness& h, const std::string& json) {
    auto tmpl = h.engine().assetStore().parseTemplate(json, "test stage");
    if (!tmpl) return nullptr;
    return h.runtime().instantiate(*tmpl);
}

}  // namespace

TEST(StageSpin, ABareMazeScriptHasTheConstructionDefaults) {
    Harness h(withStageComponents());
    SceneObject* root = build(h, R"({ "name": "Stage", "components": [ { "type": "MazeScript" } ] })");
    ASSERT_NE(root, nullptr);
    auto* m = root->get<MazeScript>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MinNumOfDaimondsToGet, 0);
    EXPECT_EQ(m->RotatingBallSpeed, 0.0f);
    EXPECT_EQ(m->MazeRotatingSpeed, 0.0f);
    EXPECT_EQ(m->ShootingBallDelay, 0.0f);
    EXPECT_EQ(m->BallShootingSpeed, 0.0f);
    // This flag and the two speed increment numbers below are the defaults that are not zero or
    // false; a record merely cleared to zero would get them wrong.
    EXPECT_TRUE(m->RotateMazeClockwise);
    EXPECT_FALSE(m->DoubleRotation);
    EXPECT_EQ(m->StageBackgroundColor, 0);
    EXPECT_FALSE(m->enableSpeedIncrement);
    EXPECT_EQ(m->speedIncrementSetting, 5);
    EXPECT_EQ(m->noOfTimesSpeedWillIncrease, 2);
    EXPECT_EQ(m->TotalTimeInSeconds, 0);
    EXPECT_EQ(m->TotalNumberOfMoves, 0);
}

// Each value differs from the default checked in the test above, so a field that is not read
// cannot pass by luck. The fractions, such as -45.5 and 2.5, are exact in binary, which is why
// plain equality works for the floats.
TEST(StageSpin, EveryAuthoredFieldArrives) {
    Harness h(withStageComponents());
    SceneObject* root = build(h, R"({ "name": "Stage", "components": [ { "type": "MazeScript",
        "MinNumOfDaimondsToGet": 2, "RotatingBallSpeed": -45.5, "MazeRotatingSpeed": 30,
        "ShootingBallDelay": 0.5, "BallShootingSpeed": 2.5, "RotateMazeClockwise": false,
        "DoubleRotation": true, "StageBackgroundColor": 5, "enableSpeedIncrement": true,
        "speedIncrementSetting": 8, "noOfTimesSpeedWillIncrease": 4, "TotalTimeInSeconds": 60,
        "TotalNumberOfMoves": 12 } ] })");
    ASSERT_NE(root, nullptr);
    auto* m = root->get<MazeScript>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MinNumOfDaimondsToGet, 2);
    EXPECT_EQ(m->RotatingBallSpeed, -45.5f);
    EXPECT_EQ(m->MazeRotatingSpeed, 30.0f);
    EXPECT_EQ(m->ShootingBallDelay, 0.5f);
    EXPECT_EQ(m->BallShootingSpeed, 2.5f);
    EXPECT_FALSE(m->RotateMazeClockwise);
    EXPECT_TRUE(m->DoubleRotation);
    EXPECT_EQ(m->StageBackgroundColor, 5);
    EXPECT_TRUE(m->enableSpeedIncrement);
    EXPECT_EQ(m->speedIncrementSetting, 8);
    EXPECT_EQ(m->noOfTimesSpeedWillIncrease, 4);
    EXPECT_EQ(m->TotalTimeInSeconds, 60);
    EXPECT_EQ(m->TotalNumberOfMoves, 12);
}

struct SpinCase {
    const char* name;
    // Pasted in after the type and a comma, so it needs at least one field and no trailing comma.
    const char* maze;     // MazeScript fields
    // Clockwise turns are negative: a speed of 40 gives -40 after one second, or 40 with
    // RotateMazeClockwise false.
    float rootPerSecond;  // expected turn of the root
    // Measured relative to the root, so it stays -20 whether the root turns, stands still or goes
    // the other way.
    float clockwisePart;  // expected turn of a part with RotateClockWise 20
    float antiPart;       // expected turn of a part with RotateAntiClockwise 15
};

class StageSpinCases : public ::testing::TestWithParam<SpinCase> {};

TEST_P(StageSpinCases, TurnOneSecondAsAuthored) {
    const SpinCase& c = GetParam();
    Harness h(withStageComponents());
    SceneObject* root =
        build(h, std::string(R"({ "name": "Stage", "components": [ { "type": "MazeScript", )") + c.maze +
                     R"( } ], "children": [
        { "name": "Cw", "components": [ { "type": "RotateClockWise", "MazeRotatingSpeed": 20 } ] },
        { "name": "Acw", "components": [ { "type": "RotateAntiClockwise", "MazeRotatingSpeed": 15 } ] } ] })");
    ASSERT_NE(root, nullptr);
    // Sixty frames make up the one second, so a speed of 40 turns the root by about 0.67 a frame.
    // The sum of sixty rounded steps is not exact, hence the tolerance of 0.01 below.
    h.frames(60);
    EXPECT_NEAR(root->localRotation(), c.rootPerSecond, 0.01f);
    // The children keep their order in the JSON: 0 is the clockwise part and 1 the anticlockwise
    // one.
    EXPECT_NEAR(root->child(0)->localRotation(), c.clockwisePart, 0.01f);
    EXPECT_NEAR(root->child(1)->localRotation(), c.antiPart, 0.01f);
}

// The parts have the same expected turns in every row, because neither the root's speed nor
// DoubleRotation changes their own speed. Only the root's turn varies.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageSpinCases,
    ::testing::Values(SpinCase{"Clockwise", R"("MazeRotatingSpeed": 40)", -40.0f, -20.0f, 15.0f},
                      SpinCase{"Anticlockwise", R"("MazeRotatingSpeed": 40, "RotateMazeClockwise": false)",
                               40.0f, -20.0f, 15.0f},
                      SpinCase{"DoubleRotationHoldsTheRoot",
                               R"("MazeRotatingSpeed": 40, "DoubleRotation": true)", 0.0f, -20.0f, 15.0f},
                      SpinCase{"SpeedZeroStandsStill", R"("MazeRotatingSpeed": 0)", 0.0f, -20.0f, 15.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageSpin, NothingTurnsWhilePaused) {
    Harness h(withStageComponents());
    SceneObject* root =
        build(h, R"({ "name": "Stage", "components": [ { "type": "MazeScript", "MazeRotatingSpeed": 90 } ],
        "children": [ { "name": "Cw", "components": [ { "type": "RotateClockWise", "MazeRotatingSpeed": 20 } ] } ] })");
    ASSERT_NE(root, nullptr);
    // Half a second of turning first, which brings the root to about -45 and the part to about
    // -10, so the pause is tested on a stage already in motion.
    h.frames(30);
    const float rootAt = root->localRotation(), partAt = root->child(0)->localRotation();
    h.runtime().time().setTimeScale(0.0f);
    h.frames(60);
    // Exact equality is meant here: with the time scale at 0 each frame must add nothing at all,
    // not just very little.
    EXPECT_EQ(root->localRotation(), rootAt);
    EXPECT_EQ(root->child(0)->localRotation(), partAt);
    h.runtime().time().setTimeScale(1.0f);
    // One frame at speed 90 takes the root about 1.5 further in the negative direction. This shows
    // that the pause was what held it and that turning resumes from where it stopped.
    h.frames(1);
    EXPECT_LT(root->localRotation(), rootAt);
}
