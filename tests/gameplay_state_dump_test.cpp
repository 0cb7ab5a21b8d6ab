// "dump state" and the component fields of "dump scene": what a script reads of a level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/automation/Dumps.hpp"
#include "engine/automation/Script.hpp"
#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;
using test::withSettings;

// Touching the point with one ball makes collectedGreenPoints 1 and takes ballsLeft from 4 to 3,
// while moves stays at 4. A script that wants the balls remaining must therefore read ballsLeft.
TEST(StateDump, ShowsTheControllerTheStageSettingsAndEveryBall) {
    // A point "G" and a gem; 4 moves, 40 seconds, turning at 25 degrees a second.
    PlayFixture f({{3, fixtureStage("rules/Dump")}});
    f.open(3);
    f.ball({-300, -800});
    PlayFixture::touch(f.ball({300, -800}), f.part("G"));
    // Dumped straight after the touch with no frame in between, since the used ball would be gone
    // after the frame's end.
    const auto state = nlohmann::json::parse(dumpState(f.h().engine()));

    ASSERT_EQ(state["Controller"].size(), 1u);
    const auto& c = state["Controller"][0];
    EXPECT_EQ(c["object"], "World/Launcher");
    EXPECT_EQ(c["stageNum"], 3);
    EXPECT_EQ(c["moves"], 4);
    EXPECT_EQ(c["totalGreenPoints"], 1);
    EXPECT_EQ(c["collectedGreenPoints"], 1);
    EXPECT_EQ(c["ballsLeft"], 3);
    EXPECT_EQ(c["normalMode"], true);
    EXPECT_EQ(c["levelCompleted"], false);
    EXPECT_EQ(c["levelFailed"], false);
    EXPECT_FLOAT_EQ(c["TotalTime"].get<float>(), 40.0f);

    ASSERT_EQ(state["MazeScript"].size(), 1u);
    EXPECT_EQ(state["MazeScript"][0]["TotalNumberOfMoves"], 4);
    EXPECT_FLOAT_EQ(state["MazeScript"][0]["MazeRotatingSpeed"].get<float>(), 25.0f);
    EXPECT_EQ(state["MazeScript"][0]["RotateMazeClockwise"], true);

    // The used-up ball is still there until the frame ends; the other has touched nothing.
    ASSERT_EQ(state["ShootBall"].size(), 2u);
    // The touched ball was made second yet comes first in the list, so scripts should tell balls
    // apart by their fields and not by the order of creation.
    EXPECT_EQ(state["ShootBall"][0]["check"], true);
    EXPECT_EQ(state["ShootBall"][1]["check"], false);
}

TEST(StateDump, TheSceneDumpCarriesTheSameFieldsOnTheirObjects) {
    PlayFixture f({{3, withSettings(fixtureStage("rules/Point"), R"("TotalNumberOfMoves": 4)")}});
    f.open(3);
    const auto scenes = nlohmann::json::parse(dumpScenes(f.h().engine()));
    const nlohmann::json* launcher = nullptr;
    // A std::function because the search calls itself. It keeps a pointer into scenes, so the
    // loops go by reference and scenes must outlive launcher; a copied element would leave the
    // pointer dangling.
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& o) {
        if (o["name"] == "Launcher") launcher = &o;
        for (auto& ch : o["children"]) find(ch);
    };
    for (auto& s : scenes)
        for (auto& o : s["objects"]) find(o);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ((*launcher)["components"]["Controller"]["moves"], 4);
    EXPECT_EQ((*launcher)["components"]["Controller"]["canShoot"], true);
}

// The end is forced by calling LevelFailed directly, and the dump follows without a frame, so the
// failed flag and the block on shooting must be set within that call.
TEST(StateDump, ALevelsEndReadsFromOutside) {
    PlayFixture f({{3, withSettings(fixtureStage("rules/Point"), R"("TotalNumberOfMoves": 4)")}});
    f.open(3, false);
    f.c().LevelFailed();
    const auto state = nlohmann::json::parse(dumpState(f.h().engine()));
    EXPECT_EQ(state["Controller"][0]["levelFailed"], true);
    EXPECT_EQ(state["Controller"][0]["canShoot"], false);
    EXPECT_EQ(state["Controller"][0]["normalMode"], false);
}

// The file name is optional and lands in the command's text. "dump states" must be refused, which
// a mere prefix match on "dump state" would let through.
TEST(StateDump, ScriptsAskForItWithOrWithoutAFile) {
    ScriptError err;
    auto cmds = parseScript("dump state\ndump state out.json\n", &err);
    ASSERT_TRUE(cmds) << err.message;
    EXPECT_EQ((*cmds)[0].kind, ScriptCommand::Kind::DumpState);
    EXPECT_EQ((*cmds)[1].text, "out.json");
    EXPECT_FALSE(parseScript("dump states\n", &err));
}

}  // namespace
}  // namespace spin
