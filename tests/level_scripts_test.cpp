// Every shipped stage is won in both modes by the real game playing its scripts (written by
// spinshot-stage solve): tests/levels/StageN.txt with three stars in normal mode, and
// tests/levels/time/StageN.txt before the clock runs out in time mode. A change that makes a
// stage unwinnable, or the play differ from what it was, shows here with the stage and mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.hpp"
#include "support/LevelState.hpp"
#include "support/RunGame.hpp"

namespace spin::test {
namespace {

struct Proof {
    int stage;
    bool normalMode;
};

std::vector<Proof> shippedStages() {
    std::vector<Proof> out;
    for (int n = 1; std::filesystem::exists(std::string(SPIN_TEST_ASSET_DIR) + "/Stages/Stage" +
                                            std::to_string(n) + ".json");
         ++n)
        for (bool normalMode : {true, false}) out.push_back({n, normalMode});
    return out;
}

std::string scriptOf(const Proof& p) {
    return std::string(SPIN_SOURCE_DIR) +
           (p.normalMode ? "/tests/levels/Stage" : "/tests/levels/time/Stage") + std::to_string(p.stage) +
           ".txt";
}

std::string solveAgain(const Proof& p) {
    return "build/tools/spinshot-stage solve " + std::to_string(p.stage) + " --mode " +
           (p.normalMode ? "normal" : "time") + " --out " + scriptOf(p);
}

class ShippedStage : public ::testing::TestWithParam<Proof> {};

TEST_P(ShippedStage, IsWonByItsScript) {
    const Proof& p = GetParam();
    const std::string mode = p.normalMode ? "normal" : "time";
    const std::string which = "stage " + std::to_string(p.stage) + " in " + mode + " mode";
    ASSERT_TRUE(std::filesystem::exists(scriptOf(p))) << "no script for " << which << ": " << solveAgain(p);
    TempFolder data;
    const GameRun r = runGame({"--headless", "--data-dir", data.path(), "--stage", std::to_string(p.stage),
                               "--mode", mode, "--script", scriptOf(p)});
    ASSERT_EQ(r.status, 0) << which << ": the script did not run\n" << r.out << r.err;
    ASSERT_NE(r.out.find(p.normalMode ? "\"normalMode\": true" : "\"normalMode\": false"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"levelCompleted\": true"), std::string::npos)
        << which
        << " is no longer won by its script; if the stage changed on purpose, write the script again with "
        << solveAgain(p) << "\n"
        << r.out;
    if (p.normalMode)  // three stars are within reach of a player who wastes no ball
        EXPECT_EQ(starsInState(r.out), 3)
            << which << ": its script no longer wins three stars; " << solveAgain(p) << " searches for one";
    else  // a clock that ran out with the goals met also wins: the script must beat it
        EXPECT_EQ(r.out.find("\"TotalDevidedParts\": 0,"), std::string::npos)
            << which << ": its script wins only as the clock runs out; " << solveAgain(p);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, ::testing::ValuesIn(shippedStages()), [](const auto& info) {
    return "Stage" + std::to_string(info.param.stage) + (info.param.normalMode ? "Normal" : "Time");
});

}  // namespace
}  // namespace spin::test
