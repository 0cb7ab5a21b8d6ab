// The verdict as the editor gets it: the real stage tool behind the stage judge, on small
// stages that can be won, that cannot be won with their budget, that hide a target no ball
// reaches, and that ask for more gems than they hold.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HandOverQueue.hpp"
#include "engine/judge/ProcessJudge.hpp"
#include "platform/Log.hpp"
#include "support/Harness.hpp"
#include "support/Sanitized.hpp"

namespace spin::test {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/verdict/" + name + ".json",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One stage judged to the end by the stage tool, with a cache of its own so that nothing an
// earlier run found answers for it. The searches may take long under the sanitizers: a
// search stops at its first win, so only a stage that cannot be won waits the whole budget.
StageVerdict judged(const std::string& stageText, const TempFolder& cache) {
    Log log;
    log.setEcho(false);
    HandOverQueue queue(log);
    ProcessJudge::Settings settings;
    settings.program = SPIN_STAGE_TOOL;
    settings.arguments = {"verdict", "-",       "--jobs", "2",       "--search",
                          "20",      "--plays", "1",      "--cache", cache.path()};
    ProcessJudge judge(settings, queue);
    StageVerdict last;
    judge.judge(stageText, [&](const StageVerdict& v) { last = v; });
    judge.settle();
    queue.drain();
    return last;
}

struct VerdictCase {
    const char* stage;
    bool refused;
    std::vector<std::string> unreachable;
    bool normalWon, timeWon, threeStars;
};

const VerdictCase kCases[] = {
    // Three targets on an open ring: won in both modes; six balls for a par of three and a
    // single gem, so the level runs on to the sixth ball and gives two stars.
    {"Open", false, {}, true, true, false},
    // The same stage with two balls for its three targets.
    {"Tight", false, {}, false, true, false},
    // A point inside a closed ring: no search runs, and the verdict names that point.
    {"Sealed", false, {"/children/2"}, false, false, false},
    // Two gems asked of a stage that holds one: the checks refuse it.
    {"GemGoal", true, {}, false, false, false},
};

// One case a test, so that the stages are judged side by side.
class StageVerdictOf : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(StageVerdictOf, SaysWhatTheStageAllows) {
    const VerdictCase& c = GetParam();
    const bool blocked = c.refused || !c.unreachable.empty();
    if (kSanitized && !blocked)
        GTEST_SKIP()
            << "the searches and the model players' plays take minutes under the sanitizers; the judge's "
               "own logic is tested with stand-ins (stage_judge_test.cpp)";
    TempFolder cache;
    const StageVerdict v = judged(fixture(c.stage), cache);
    ASSERT_TRUE(v.finished);
    EXPECT_TRUE(v.failure.empty()) << v.failure;
    ASSERT_TRUE(v.checked);
    EXPECT_EQ(!v.problems.empty(), c.refused);
    EXPECT_EQ(v.unreachable, c.unreachable);
    ASSERT_TRUE(v.normal.known);
    ASSERT_TRUE(v.time.known);
    EXPECT_EQ(v.normal.won, c.normalWon);
    EXPECT_EQ(v.time.won, c.timeWon);
    EXPECT_EQ(v.threeStarsWithBudget(), c.threeStars);
    EXPECT_EQ(v.normal.blocked, blocked);
    EXPECT_EQ(v.time.blocked, blocked);
    if (blocked) return;
    EXPECT_TRUE(v.threeStars.won) << "every target can be had with one ball each";
    EXPECT_EQ(v.threeStars.par, 3);
    if (c.normalWon) {
        EXPECT_EQ(v.normal.balls, v.normal.budget);
        EXPECT_EQ(v.normal.stars, 2);
    }
    ASSERT_TRUE(v.aiming.known);
    ASSERT_TRUE(v.tapping.known);
    for (float rate : {v.aiming.normal, v.aiming.time, v.tapping.normal, v.tapping.time}) {
        EXPECT_GE(rate, 0.0f);
        EXPECT_LE(rate, 1.0f);
    }
    if (!c.normalWon) {
        EXPECT_EQ(v.aiming.normal, 0.0f) << "no player wins what no search could";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StageVerdictOf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.stage); });

}  // namespace
}  // namespace spin::test
