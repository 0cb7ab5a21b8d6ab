// Every shipped stage is won in normal mode by the real game playing its script from
// tests/levels (written by spinshot-stage solve), so a change that makes a stage unwinnable,
// or the play differ from what it was, shows here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.hpp"
#include "support/LevelState.hpp"

namespace spin::test {
namespace {

std::vector<int> shippedStages() {
    std::vector<int> out;
    for (int n = 1; std::filesystem::exists(std::string(SPIN_TEST_ASSET_DIR) + "/Stages/Stage" +
                                            std::to_string(n) + ".json");
         ++n)
        out.push_back(n);
    return out;
}

std::string scriptOf(int stage) {
    return std::string(SPIN_SOURCE_DIR) + "/tests/levels/Stage" + std::to_string(stage) + ".txt";
}

class ShippedStage : public ::testing::TestWithParam<int> {};

TEST_P(ShippedStage, IsWonByItsScriptInNormalMode) {
    const int stage = GetParam();
    ASSERT_TRUE(std::filesystem::exists(scriptOf(stage)))
        << "no script for stage " << stage << ": build/tools/spinshot-stage solve " << stage << " --out "
        << scriptOf(stage);
    TempFolder data;
    const std::string cmd = std::string(SPIN_BINARY) + " --headless --data-dir " + data.path() + " --stage " +
                            std::to_string(stage) + " --script " + scriptOf(stage) + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("\"levelCompleted\": true"), std::string::npos)
        << "stage " << stage << " is no longer won by its script; if the stage changed on purpose, write the "
        << "script again with build/tools/spinshot-stage solve " << stage << " --out " << scriptOf(stage)
        << "\n"
        << out;
    // Three stars must be within reach of a player who wastes no ball.
    EXPECT_EQ(starsInState(out), 3) << "stage " << stage << ": its script no longer wins three stars; "
                                    << "build/tools/spinshot-stage solve " << stage << " --out "
                                    << scriptOf(stage) << " searches for a three-star win";
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedStage);
INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, ::testing::ValuesIn(shippedStages()),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
}  // namespace spin::test
