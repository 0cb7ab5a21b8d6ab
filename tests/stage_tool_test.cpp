// The stage tool's own logic: what a budget makes of the model players' plays, the budgets
// the difficulty curve picks, the stage files' budgets read, opened and set, the near-copy
// check, the stage lists, and the work spread over processes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.hpp"
#include "game/scenes/SceneList.hpp"
#include "support/Harness.hpp"
#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageBudget.hpp"
#include "tools/stage/StageCommands.hpp"
#include "tools/stage/StageCopies.hpp"
#include "tools/stage/StageFiles.hpp"
#include "tools/stage/StagePlayer.hpp"

namespace spin::test {
namespace {

// Plays are kept in frames, so 20 s is stored as 1200. The seconds expected back below hold only
// while the report also counts 60 frames to a second.
constexpr int kFps = 60;

// Negative seconds become -1 frames, the mark for goals or a full clear that never came. The ball
// counts go in as given, so a caller has to pass -1 for those itself.
PlayRecord play(int goalBalls, double goalSeconds, int allBalls, double allSeconds, int stars, int par = 6) {
    PlayRecord r;
    r.goalBalls = goalBalls;
    r.goalFrames = goalSeconds < 0 ? -1 : static_cast<int>(goalSeconds * kFps);
    r.allBalls = allBalls;
    r.allFrames = allSeconds < 0 ? -1 : static_cast<int>(allSeconds * kFps);
    r.allStars = stars;
    r.par = par;
    return r;
}

TEST(StagePlays, ABudgetWinsThePlaysThatMetTheirGoalsWithinIt) {
    PlayReport report;
    report.plays = {
        play(6, 20, 6, 20, 3),    // every target with the par, at once
        play(7, 25, 9, 31, 2),    // the goals with 7 balls, the last gem with 9
        play(8, 40, -1, -1, 0),   // the goals, then a hazard: never everything
        play(-1, -1, -1, -1, 0),  // lost
    };
    // Follow the second play through the rows: with 7 balls it meets its goals but lacks the last
    // gem, so it counts as one star, and only with 9 does it move to its own two. The third play
    // wins from 8 balls on and stays at one star, as it never got everything.
    struct Case {
        int moves;
        int wins, one, two, three;
    } byMoves[] = {{5, 0, 0, 0, 0}, {6, 1, 0, 0, 1}, {7, 2, 1, 0, 1}, {8, 3, 2, 0, 1}, {9, 3, 1, 1, 1}};
    for (const Case& c : byMoves) {
        const Tally t = report.withMoves(c.moves);
        EXPECT_EQ(t.plays, 4);
        EXPECT_EQ(t.wins, c.wins) << c.moves << " balls";
        EXPECT_EQ(t.stars[1], c.one) << c.moves << " balls";
        EXPECT_EQ(t.stars[2], c.two) << c.moves << " balls";
        EXPECT_EQ(t.stars[3], c.three) << c.moves << " balls";
    }
    // The limit is inclusive: the first play's 20 s wins at 20 and not at 19.9. At 30 s the second
    // play has its goals (25 s) but not everything (31 s). The three-star count stays at 1 even at
    // 60 s, because no other play earned three.
    struct TimeCase {
        double seconds;
        int wins, three;
    } bySeconds[] = {{19.9, 0, 0}, {20, 1, 1}, {30, 2, 1}, {60, 3, 1}};
    for (const TimeCase& c : bySeconds) {
        const Tally t = report.withSeconds(c.seconds);
        EXPECT_EQ(t.wins, c.wins) << c.seconds << " s";
        EXPECT_EQ(t.stars[3], c.three) << c.seconds << " s";
    }
    // Plays without their goals sort last, so the order is 20, 25, 40, never. The middle of the
    // four falls on the third, 40 s, and 0.9 falls on the lost play, which answers -1.
    EXPECT_DOUBLE_EQ(report.goalSecondsQuantile(0.0), 20.0);
    EXPECT_DOUBLE_EQ(report.goalSecondsQuantile(0.5), 40.0);
    EXPECT_DOUBLE_EQ(report.goalSecondsQuantile(0.9), -1.0) << "one play in four never met its goals";
}

TEST(StagePlays, ARecordReadsBackFromItsLine) {
    const PlayRecord r = play(7, 25, 9, 31, 2, 8);
    PlayRecord back;
    ASSERT_TRUE(PlayRecord::parse(r.line(), back));
    // Comparing the two lines checks whatever the line holds, but a field that the line leaves out
    // would not be missed here.
    EXPECT_EQ(back.line(), r.line());
    EXPECT_FALSE(PlayRecord::parse("7 25 9", back));
}

TEST(StageBudgets, TheCurveFallsThroughEachWorldWithBreathers) {
    using budget::targetWinRate;
    for (int world = 0; world < 6; ++world) {
        // Stages count from 1, so world 0 begins at stage 1 and each later world one past the end
        // of the world before it.
        const int first = world * budget::kWorldSize + 1, last = first + budget::kWorldSize - 1;
        EXPECT_DOUBLE_EQ(targetWinRate(first), budget::kWorldStart);
        EXPECT_DOUBLE_EQ(targetWinRate(last), budget::kWorldEnd);
        // Starting at the second stage keeps the comparison inside one world, since the rate jumps
        // back up to kWorldStart at the next world's first stage. Both comparisons are strict, so
        // two equal neighbours fail as well.
        for (int s = first + 1; s <= last; ++s)
            if (budget::isBreather(s))
                EXPECT_GT(targetWinRate(s), targetWinRate(s - 1)) << "stage " << s;
            else
                EXPECT_LT(targetWinRate(s), targetWinRate(s - 1)) << "stage " << s;
    }
    EXPECT_TRUE(budget::isBreather(16));
    EXPECT_FALSE(budget::isBreather(26)) << "a world's first stage is gentle already";
}

// Forty plays whose goals come with 6 + i / 4 balls and in 10 + i seconds; every target with
// them, the first ten with three stars.
PlayReport steadyPlays(int par) {
    PlayReport r;
    // The integer division gives four plays to each ball count: 6 for the first four, 15 for the
    // last four. A budget of m balls from 6 to 15 therefore wins 4 * (m - 5) plays, and one of s
    // seconds from 10 to 49 wins s - 9. The 32 plays stage 13 needs thus take 13 balls or 41 s.
    for (int i = 0; i < 40; ++i)
        r.plays.push_back(play(6 + i / 4, 10 + i, 6 + i / 4, 10 + i, i < 10 ? 3 : 2, par));
    return r;
}

TEST(StageBudgets, AreTheFewestThatReachTheTarget) {
    struct Case {
        const char* name;
        int stage;
        int par;
        double scriptSeconds;
        int moves, seconds;
        bool noted;
    } cases[] = {
        // Stage 13 aims at 79%: 32 of the 40 plays.
        {"the target", 13, 6, 0, 13, 41, false},
        // A world's first stage aims at 98%: 40 of 40 plays, the last one's 15 balls and 49 s.
        {"a world's first", 26, 6, 0, 15, 49, false},
        {"never below the par and a ball to spare", 13, 14, 0, 15, 41, true},
        {"three to spare on the first stages", 3, 14, 0, 17, 47, false},
        {"never below the time-mode script", 13, 6, 50.2, 13, 54, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const budget::Budget b = budget::choose(c.stage, steadyPlays(c.par), c.scriptSeconds);
        EXPECT_EQ(b.moves, c.moves);
        EXPECT_EQ(b.seconds, c.seconds);
        // Only the presence of a note is compared; its text is printed when the check fails.
        EXPECT_EQ(!b.note.empty(), c.noted) << b.note;
    }
}

TEST(StageBudgets, AnOutOfReachTargetTakesTheFewestThatWinTheMost) {
    PlayReport r = steadyPlays(6);
    for (int i = 30; i < 40; ++i)
        r.plays[static_cast<size_t>(i)] = play(-1, -1, -1, -1, 0);  // lost: 75% at best
    // The last play still won is number 29, with 6 + 29 / 4 = 13 balls and 39 s. Stage 26 aims at
    // 98%, but nothing above these wins more than 30 of the 40, so a larger budget would gain
    // nothing.
    const budget::Budget b = budget::choose(26, r, 0);
    EXPECT_EQ(b.moves, 13);
    EXPECT_EQ(b.seconds, 39);
    EXPECT_DOUBLE_EQ(b.normal.winRate(), 0.75);
    EXPECT_NE(b.note.find("at most 75%"), std::string::npos) << b.note;
}

// The budget test finds the two numbers by the first "11" and the first "55" in this text, so
// neither pair of digits may appear earlier in it.
const char* kStageText = R"({
  "name": "Stage9",
  "components": [
    { "type": "MazeScript",
      "TotalNumberOfMoves": 11, "TotalTimeInSeconds": 55, "MazeRotatingSpeed": 25 }
  ],
  "children": []
})";

TEST(StageFileBudgets, AreReadSetInPlaceAndOpenedForThePlayers) {
    const auto before = stagefiles::budgetsOf(kStageText);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->moves, 11);
    EXPECT_EQ(before->seconds, 55);

    const auto set = stagefiles::withBudgets(kStageText, 9, 120);
    ASSERT_TRUE(set);
    std::string expected = kStageText;
    // The new numbers differ in length from the old ones, 9 for 11 and 120 for 55, so the text
    // around them has to shift without being rewritten.
    expected.replace(expected.find("11"), 2, "9");
    expected.replace(expected.find("55"), 2, "120");
    EXPECT_EQ(*set, expected) << "only the two numbers change";

    const auto open = stagefiles::openBudget(kStageText);
    ASSERT_TRUE(open);
    const auto opened = stagefiles::budgetsOf(*open);
    EXPECT_EQ(opened->moves, 24);
    EXPECT_EQ(opened->seconds, 600);
    EXPECT_EQ(stagefiles::openBudget(*set), open) << "the open copy does not depend on the budgets";

    // Three ways to have no budgets: text that is not whole JSON, components without a MazeScript,
    // and no components at all. Each gives an empty result instead of changed text.
    EXPECT_FALSE(stagefiles::budgetsOf("{ \"name\": "));
    EXPECT_FALSE(stagefiles::openBudget(R"({ "name": "S", "components": [ { "type": "Image" } ] })"));
    EXPECT_FALSE(stagefiles::withBudgets(R"({ "name": "S" })", 1, 1));
}

TEST(StageFileCache, KeepsWhatItWasGivenUnderItsKey) {
    TempFolder dir;
    // The test does not create this subfolder, so the cache has to.
    const stagefiles::Cache cache(dir.path() + "/cache");
    const std::string key = stagefiles::Cache::key("rating", {"a", "b"});
    EXPECT_NE(key, stagefiles::Cache::key("rating", {"ab"})) << "the parts stay apart";
    EXPECT_FALSE(cache.get(key));
    cache.put(key, "1 2 3\n");
    EXPECT_EQ(cache.get(key), "1 2 3\n");
}

// A stage of the near-copy cases: a ring with a gap, a wall and targets.
std::string copyCase(double gapAt, double pointX, bool mirrored, double turn) {
    // Mirrors first, then turns about the origin; the angles below follow the same order, and
    // swapping it would pull ring and targets apart. Mirrored and turned by 250, the point (200,
    // 0) goes to (-200, 0) and then to about (68, 188).
    auto place = [&](double x, double y) {
        if (mirrored) x = -x;
        const double r = turn * 3.14159265358979 / 180.0;
        return "[" + std::to_string(x * std::cos(r) - y * std::sin(r)) + ", " +
               std::to_string(x * std::sin(r) + y * std::cos(r)) + "]";
    };
    auto target = [&](const char* tag, double x, double y) {
        return std::string(R"({ "name": "T", "tag": ")") + tag + R"(", "position": )" + place(x, y) +
               R"(, "components": [ { "type": "Image", "sprite": ")" + tag +
               R"(" }, { "type": "CircleCollider", "radius": 34 } ] })";
    };
    // The ring's gap and the wall turn and mirror with the targets.
    const double start = mirrored ? 180.0 - gapAt - 300.0 : gapAt;
    // Negating x turns an angle a into 180 - a, so the wall's 30 becomes 150. The arc's ends also
    // change places: 40 to 340 becomes -160 to 140, which is why the mirrored start above is
    // worked out from the old end, 300 degrees on.
    const double wallAngle = (mirrored ? 180.0 - 30.0 : 30.0) + turn;
    // The arc covers 300 degrees from its start, which leaves a gap of 60 just before gapAt.
    return R"({ "name": "S", "tag": "Maze", "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 8,
        "TotalTimeInSeconds": 40, "BallShootingSpeed": 2 } ], "children": [
      { "name": "Ring", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 300, "startAngle": )" +
           std::to_string(start + turn) + R"(, "endAngle": )" + std::to_string(start + turn + 300.0) +
           R"( } ] },
      { "name": "Wall", "tag": "Maze", "position": )" +
           place(0, -150) + R"(, "rotation": )" + std::to_string(wallAngle) + R"(,
        "components": [ { "type": "Wall", "length": 200 } ] },
      )" + target("GreenPoint", pointX, 0) +
           ", " + target("GreenPoint", 0, 200) + ", " + target("Diamond", -200, 60) + ", " +
           target("Diamond", 120, -60) + ", " + target("BlackPoint", 0, 0) + " ] }";
}

TEST(StageCopies, AreFoundTurnedAndMirroredAndDifferentStagesAreNot) {
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(std::move(o));
    auto shape = [&h](const std::string& json) {
        std::string error;
        auto t = h.engine().assetStore().parseTemplate(json, "S.json", &error);
        EXPECT_TRUE(t) << error;
        copies::Shape s = copies::shapeOf(h.runtime(), *t, "S");
        h.frame();
        return s;
    };
    const copies::Shape original = shape(copyCase(40, 200, false, 0));
    EXPECT_FALSE(original.walls.empty());
    EXPECT_EQ(original.targets.size(), 6u) << "five targets and the ring's gap";
    // A point 15 units off still counts as a copy, even with the whole stage turned by 60. In the
    // fifth case the wall and four of the five targets keep their places, and the moved gap and
    // point must be enough to bring the likeness under kNearCopy.
    struct Case {
        const char* name;
        std::string json;
        bool copy;
    } cases[] = {
        {"itself", copyCase(40, 200, false, 0), true},
        {"turned", copyCase(40, 200, false, 117), true},
        {"mirrored and turned", copyCase(40, 200, true, 250), true},
        {"one point a little off", copyCase(40, 215, false, 60), true},
        {"the gap elsewhere, a point moved", copyCase(200, -120, false, 0), false},
        {"another stage", R"({ "name": "S", "tag": "Maze", "components": [ { "type": "MazeScript",
            "TotalNumberOfMoves": 8, "TotalTimeInSeconds": 40, "BallShootingSpeed": 2 } ], "children": [
            { "name": "Ring", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 150 } ] },
            { "name": "P", "tag": "GreenPoint", "position": [300, 0],
              "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] } ] })",
         false},
    };
    for (const Case& c : cases) {
        const copies::Likeness l = copies::compare(original, shape(c.json));
        EXPECT_EQ(l.overall() >= copies::kNearCopy, c.copy)
            << c.name << ": walls " << l.walls << ", targets " << l.targets << ", turned " << l.turn;
    }
}

TEST(StageLists, AreNumbersRangesOrAll) {
    std::string error;
    // A range includes both of its ends.
    EXPECT_EQ(commands::parseStages({"3", "5-7"}, {}, &error), (std::vector<int>{3, 5, 6, 7}));
    const auto all = commands::parseStages({"all"}, {}, &error);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(static_cast<int>(all.size()), stagefiles::count({}));
    for (const char* bad : {"0", "7-5", "x", "3-"}) {
        // The text of the previous round would otherwise still be there and satisfy the check
        // below, even if this input set no error.
        error.clear();
        EXPECT_TRUE(commands::parseStages({bad}, {}, &error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(StageJobs, EachResultComesBackInItsPlaceAndAFailedOneAsNothing) {
    std::vector<int> finished;
    const auto results = jobs::run(
        12, 4,
        [](int i) {
            // SIGKILL cannot be caught, so the process running this job ends at once and returns
            // nothing. This relies on jobs running outside the test's own process, which would die
            // with it otherwise.
            if (i == 5) std::raise(SIGKILL);
            // Each result has its own length, from 1 byte for job 0 to 11,002 for job 11, so a
            // result in the wrong place or cut short shows in its size.
            return std::string(static_cast<size_t>(i) * 1000, 'x') + std::to_string(i);
        },
        [&](int i, const jobs::Result&) { finished.push_back(i); });
    ASSERT_EQ(results.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        if (i == 5) {
            EXPECT_FALSE(results[5]);
            continue;
        }
        ASSERT_TRUE(results[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(results[static_cast<size_t>(i)]->size(),
                  static_cast<size_t>(i) * 1000 + std::to_string(i).size());
    }
    // The failed job is reported too, hence twelve. The order is left unchecked, because jobs
    // running side by side may finish in any order.
    EXPECT_EQ(finished.size(), 12u);
}

}  // namespace
}  // namespace spin::test
