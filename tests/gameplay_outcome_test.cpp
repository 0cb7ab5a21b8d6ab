// How a level ends: stars, score, progress and records on a win; the retry offer on a loss;
// the guards that make each outcome happen once; the tutorial's wording; the advert call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/localisation/TextTranslator.hpp"
#include "tests/support/AdsHelpers.hpp"
#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;

// 3 points, 1 orange point, 2 gems, 1 orange gem: 9 balls for three stars. 12 moves, 30
// seconds, a goal of one gem.
const std::string kNine = fixtureStage("rules/Nine");

// Totals for the stage are 3 + 1 = 4 points and 2 + 1 = 3 gems. An orange target takes two balls,
// so the fewest balls for everything are 3 + 2 + 2 + 2 = 9.
struct StarCase {
    const char* name;
    int points, gems;  // collected, of 4 and 3
    int ballsUsed;
    int stars;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as the struct.
// Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const StarCase& k, std::ostream* os) { *os << k.name; }

class Stars : public ::testing::TestWithParam<StarCase> {};

TEST_P(Stars, EarnedStarsGiveScoreProgressAndRecord) {
    const StarCase& k = GetParam();
    for (bool normalMode : {true, false}) {
        SCOPED_TRACE(normalMode ? "normal" : "time");
        PlayFixture f({{7, kNine}});
        // Both modes start with the same progress of 5, so the checks can tell that a win moves
        // its own mode's count to 6 and leaves the other at 5.
        f.prefs().writeInt(keys::kPlayerScore, 100);
        f.prefs().writeInt(keys::kLevels, 5);
        f.prefs().writeInt(keys::kCountDownLevels, 5);
        f.open(7, normalMode);
        Controller& c = f.c();
        ASSERT_EQ(c.totalMovesReqFor3Stars, 9);
        // The result is written straight into the controller; no ball has to fly. ballsLeft is
        // derived from the budget of 12: 9 balls used leave 3.
        c.collectedGreenPoints = k.points;
        c.collectedDiamonds = k.gems;
        c.ballsLeft = c.totalMoves - k.ballsUsed;
        EXPECT_EQ(c.starsEarned(), k.stars);
        const size_t wins = f.plays("win.wav");

        // Each star is worth 5 points on top of the score already saved: three stars turn 100 into
        // 115, one star into 105.
        c.LevelCompleted();
        EXPECT_EQ(PlayFixture::shownChildren(c.starsParent), k.stars);
        EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), 100 + 5 * k.stars);
        EXPECT_EQ(f.prefs().readInt(normalMode ? keys::kLevels : keys::kCountDownLevels), 6);
        EXPECT_EQ(f.prefs().readInt(normalMode ? keys::kCountDownLevels : keys::kLevels), 5);
        // Records are numbered from zero, so stage 7 is stored under the mode's prefix followed by
        // 6.
        const std::string record =
            std::string(normalMode ? keys::kNormalModeRecordPrefix : keys::kTimeModeRecordPrefix) + "6";
        EXPECT_EQ(f.prefs().readInt(record), k.stars);
        EXPECT_FALSE(c.canShoot);
        EXPECT_FALSE(PlayFixture::shown(c.GamePlayBtns));
        EXPECT_TRUE(PlayFixture::shown(c.LevelCompletePanel));
        EXPECT_TRUE(PlayFixture::shown(c.NextStageBtn));
        EXPECT_EQ(f.text(c.lvlCompleteCurrentStageText), "7");
        EXPECT_EQ(f.plays("win.wav"), wins + 1);
    }
}

// Any target left over means one star, however few balls were used. With everything collected, up
// to 9 balls give three stars and 10 give two; the case with 5 balls shows that the limit is an
// upper bound, not an exact match. The last argument turns each case's name into the test's name,
// so names must be unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Outcome, Stars,
                         ::testing::Values(StarCase{"AllWithTheFewestBalls", 4, 3, 9, 3},
                                           StarCase{"AllWithOneBallMore", 4, 3, 10, 2},
                                           StarCase{"AllWithFewerBallsThanTargets", 4, 3, 5, 3},
                                           StarCase{"OneGemLeft", 4, 2, 9, 1},
                                           StarCase{"APointLeft", 3, 3, 9, 1},
                                           StarCase{"GoalOnlyManyBalls", 4, 1, 12, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Outcome, ProgressGrowsByOneOnlyWhenBehindAndRecordsOnlyRise) {
    struct Case {
        const char* name;
        int levelsBefore, recordBefore;
        int stars;
        int levelsAfter, recordAfter;
    };
    // The stage is 7 throughout. Progress of 5 goes to 6 and does not jump to 7, while 7 and 9
    // stay. A record of 3 survives a win with two stars, but a record of 1 rises to whatever was
    // earned.
    const Case cases[] = {
        {"BehindGrowsByOne", 5, 0, 2, 6, 2},
        {"AtTheLevelStays", 7, 1, 2, 7, 2},
        {"AheadStays", 9, 3, 2, 9, 3},
        {"OneStarRecordRaised", 7, 1, 3, 7, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{7, kNine}});
        f.prefs().writeInt(keys::kLevels, k.levelsBefore);
        f.prefs().writeInt(std::string(keys::kNormalModeRecordPrefix) + "6", k.recordBefore);
        f.open(7);
        Controller& c = f.c();
        c.collectedGreenPoints = 4;
        c.collectedDiamonds = 3;
        // With everything collected, the number of balls alone sets the stars: 9 used give three
        // and 10 give two.
        c.ballsLeft = c.totalMoves - (k.stars == 3 ? 9 : 10);
        c.LevelCompleted();
        EXPECT_EQ(f.prefs().readInt(keys::kLevels), k.levelsAfter);
        EXPECT_EQ(f.prefs().readInt(std::string(keys::kNormalModeRecordPrefix) + "6"), k.recordAfter);
    }
}

TEST(Outcome, EachLevelEndsOnceAndWinAndLossExcludeEachOther) {
    struct Case {
        const char* name;
        std::vector<const char*> calls;
        bool completed, failed;
        int score;
        size_t jingles;
    };
    // One star is worth 5, so a second award would show as 10. The jingle counted is the one for a
    // loss, which is why the two cases starting with a win expect none.
    const Case cases[] = {
        {"WinTwiceAwardsOnce", {"win", "win"}, true, false, 5, 0},
        {"LossAfterWinChangesNothing", {"win", "lose"}, true, false, 5, 0},
        {"WinAfterLossChangesNothing", {"lose", "win"}, false, true, 0, 1},
        {"LossTwicePlaysOneJingle", {"lose", "lose"}, false, true, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{7, kNine}});
        f.open(7);
        Controller& c = f.c();
        // All 4 points and 1 gem meet the stage's goal but leave two gems behind, hence one star
        // and a score of 5.
        c.collectedGreenPoints = 4;  // gems short of all: one star
        c.collectedDiamonds = 1;
        for (const char* call : k.calls) {
            if (std::string(call) == "win")
                c.LevelCompleted();
            else
                c.LevelFailed();
        }
        EXPECT_EQ(PlayFixture::shown(c.LevelCompletePanel), k.completed);
        EXPECT_EQ(PlayFixture::shown(c.LevelFailedPanel), k.failed);
        EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), k.score);
        EXPECT_EQ(f.plays("failed.wav"), k.jingles);
    }
}

// Invincibility has to stop the loss before it changes anything: the panel stays hidden and the
// player can go on shooting.
TEST(Outcome, NothingFailsWhileInvincible) {
    PlayFixture f({{7, kNine}});
    f.open(7);
    f.c().invincibilityCheck = true;
    f.c().LevelFailed();
    EXPECT_FALSE(PlayFixture::shown(f.c().LevelFailedPanel));
    EXPECT_TRUE(f.c().canShoot);
}

TEST(Outcome, TheLastStageHasNoNextStageButton) {
    struct Case {
        const char* name;
        int stageNum, maxLevels;
        bool next;
    };
    // The stage beyond the last matters as much as the last one: with 20 levels, stage 21 must not
    // offer a stage 22, so the rule has to be "less than" and not "different from".
    const Case cases[] = {
        {"BeforeTheLast", 19, 20, true}, {"TheLast", 20, 20, false}, {"Beyond", 21, 20, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{k.stageNum, kNine}}, {.maxLevels = k.maxLevels});
        f.open(k.stageNum);
        // Nothing has been collected here. The button depends only on the stage's number and the
        // level count, so the win is simply called.
        f.c().LevelCompleted();
        EXPECT_EQ(PlayFixture::shown(f.c().NextStageBtn), k.next);
    }
}

// The stages the game ships, Stage1 on without a gap.
int campaignStages() {
    namespace fs = std::filesystem;
    int n = 0;
    // Counting stops at the first missing file: with Stage1 to Stage3 present and no Stage4, n
    // ends at 3. A file after a gap would not be counted.
    while (fs::exists(fs::path(SPIN_TEST_ASSET_DIR) / "Stages" / ("Stage" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

TEST(Outcome, WithoutALevelCountFromTheMenuTheStagesAreCounted) {
    // Opened straight on a stage: the menu never set MaxLevels. Two stages follow the
    // campaign's last.
    const int last = campaignStages() + 2;
    // The two added stages follow directly on the shipped ones, so a count that runs until the
    // first gap reaches them. With 30 shipped stages they would be 31 and 32: the first still has
    // a next stage, the second has none.
    for (int stageNum : {last - 1, last}) {
        SCOPED_TRACE(stageNum);
        PlayFixture f({{last - 1, kNine}, {last, kNine}}, {.maxLevels = 0});
        f.open(stageNum);
        f.c().LevelCompleted();
        EXPECT_EQ(PlayFixture::shown(f.c().NextStageBtn), stageNum < last);
    }
}

TEST(Outcome, ALossOffersTheRetryOfItsMode) {
    for (bool normalMode : {true, false}) {
        SCOPED_TRACE(normalMode ? "normal" : "time");
        PlayFixture f({{7, kNine}});
        // One extra purchase is already on record before the level opens, and the label on the
        // retry section has to show it as 1 of 2.
        f.prefs().writeInt(keys::kGameOverExtraPurchase, 1);
        f.open(7, normalMode);
        Controller& c = f.c();
        c.LevelFailed();
        EXPECT_FALSE(c.canShoot);
        EXPECT_FALSE(PlayFixture::shown(c.GamePlayBtns));
        EXPECT_EQ(f.text(c.gameOverCurrentStageText), "7");
        EXPECT_TRUE(PlayFixture::shown(c.retrySection));
        // The section holds one offer for each mode in its first two children. Exactly one of them
        // may be active, and which one depends on the mode the level was opened in.
        EXPECT_EQ(c.retrySection->child(0)->activeSelf(), normalMode);
        EXPECT_EQ(c.retrySection->child(1)->activeSelf(), !normalMode);
        EXPECT_EQ(c.retrySection->child(2)->get<Text>()->text(), "(1/2)");
        EXPECT_EQ(f.plays("failed.wav"), 1u);
        EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), 0);
    }
}

// The goal row adds up to 4 + 1 = 5, so half of it is 2.5: 2 collected is still below and 3 is
// enough. The two keys are the expected message in normal and in time mode, and they differ only
// below half, where the message names what ran out.
struct FailedLineCase {
    const char* name;
    int points, gems;  // collected: the goal row asks for 4 points and 1 gem
    const char* normalKey;
    const char* timeKey;
};

void PrintTo(const FailedLineCase& k, std::ostream* os) { *os << k.name; }

class FailedLine : public ::testing::TestWithParam<FailedLineCase> {};

TEST_P(FailedLine, SaysSoCloseOnlyFromHalfTheGoalRow) {
    const FailedLineCase& k = GetParam();
    for (bool normalMode : {true, false}) {
        SCOPED_TRACE(normalMode ? "normal" : "time");
        PlayFixture f({{7, kNine}});
        f.open(7, normalMode);
        Controller& c = f.c();
        // The cases are worked out for a goal row of five. If the fixture changed, this stops the
        // test here instead of letting the halves below be compared with the wrong total.
        ASSERT_EQ(c.totalGreenPoints + c.minNumOfDiamondsToGet, 5);
        c.collectedGreenPoints = k.points;
        c.collectedDiamonds = k.gems;
        c.LevelFailed();
        SceneObject* message = c.LevelFailedPanel->child(1)->child(7);
        ASSERT_NE(message->get<TextTranslator>(), nullptr);
        // The check is on the translation key, not on the displayed text, so it does not depend on
        // the language or on the wording.
        EXPECT_EQ(message->get<TextTranslator>()->key, normalMode ? k.normalKey : k.timeKey);
    }
}

// Gems count only up to the goal of one: 2 points and 1 gem make 3 of 5, but 1 point and 3 gems
// make 1 + 1 = 2 of 5. Without that cap the last case would come to 4 and claim a near miss.
INSTANTIATE_TEST_SUITE_P(
    Outcome, FailedLine,
    ::testing::Values(FailedLineCase{"Nothing", 0, 0, "failed.outOfBalls", "failed.outOfTime"},
                      FailedLineCase{"JustUnderHalf", 2, 0, "failed.outOfBalls", "failed.outOfTime"},
                      FailedLineCase{"HalfWithTheGem", 2, 1, "failed.message", "failed.message"},
                      FailedLineCase{"AllPointsNoGem", 4, 0, "failed.message", "failed.message"},
                      // Gems past the goal stand for no point: 1 point and 3 gems is 2 of 5.
                      FailedLineCase{"SpareGemsDoNotCount", 1, 3, "failed.outOfBalls", "failed.outOfTime"}),
    [](const auto& info) { return std::string(info.param.name); });

// A mine ends the level at once, whatever is left of the budget and however far the goal
// row is: the line says so, not what ran out.
TEST(Outcome, AHazardLossSaysAMineEndedIt) {
    for (bool halfWay : {false, true}) {
        for (bool normalMode : {true, false}) {
            SCOPED_TRACE(std::string(normalMode ? "normal" : "time") + (halfWay ? ", half way" : ""));
            PlayFixture f({{7, fixtureStage("rules/Contact")}});
            f.open(7, normalMode);
            Controller& c = f.c();
            // With every point collected, a loss would normally get the "failed.message" line. The
            // hazard's own line has to win over that one as well as over the two about balls and
            // time.
            if (halfWay) c.collectedGreenPoints = c.totalGreenPoints;
            // The contact is made directly, without a flight, so no move is spent and hardly any
            // time passes before the level ends.
            PlayFixture::touch(f.ball(), f.part("B1"));
            ASSERT_TRUE(PlayFixture::shown(c.LevelFailedPanel));
            // What is left is counted in moves or in seconds, depending on the mode. Either way it
            // must be above zero, or the loss could have come from the budget instead of the
            // hazard.
            EXPECT_GT(normalMode ? static_cast<float>(c.moves) : c.TotalTime, 0.0f)
                << "the budget is not spent";
            SceneObject* message = c.LevelFailedPanel->child(1)->child(7);
            ASSERT_NE(message->get<TextTranslator>(), nullptr);
            EXPECT_EQ(message->get<TextTranslator>()->key, "failed.hazard");
        }
    }
}

// The score stops at the largest value it can hold, as the gem balance does: a wrap would
// turn the best player's score into the worst.
TEST(Outcome, TheScoreStopsAtItsLimit) {
    // A win with three stars adds 15. From 2147483640 that would be 2147483655, 8 above the
    // largest value, so it stops there. The second case lands exactly on the limit and the third
    // has no room at all.
    const int32_t cases[][2] = {{2147483640, INT32_MAX}, {INT32_MAX - 15, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        PlayFixture f({{7, kNine}});
        f.prefs().writeInt(keys::kPlayerScore, before);
        f.open(7);
        Controller& c = f.c();
        c.collectedGreenPoints = 4;
        c.collectedDiamonds = 3;
        c.ballsLeft = c.totalMoves - 9;
        c.LevelCompleted();
        // The sums above hold only if the full 15 points were due, so the number of stars is made
        // sure of first.
        ASSERT_EQ(PlayFixture::shownChildren(c.starsParent), 3);
        EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), after);
    }
}

TEST(Outcome, TheTutorialRewordsItsPanelsAndSavesNothing) {
    PlayFixture f({{1, kNine}});
    f.prefs().writeInt(keys::kLevels, 0);
    f.open(1, true, true);
    Controller& c = f.c();
    c.collectedGreenPoints = 4;
    c.collectedDiamonds = 3;
    // The slot's place and the box's right edge are read before the win, because the win itself
    // moves the slot and changes the box.
    SceneObject* box = c.LevelCompletePanel->child(2);
    const Vec2 slot = box->child(0)->localPosition();
    const float right = box->get<RectTransform>()->offsetMax().x;
    c.LevelCompleted();
    EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), 0);
    EXPECT_EQ(f.prefs().readInt(keys::kLevels), 0);
    // Not even a record of zero may be written: the key for stage 1, which ends in 0, must not
    // exist at all. This is stricter than reading it, since a missing number could also read as
    // zero.
    EXPECT_FALSE(f.prefs().exists(std::string(keys::kNormalModeRecordPrefix) + "0"));
    EXPECT_EQ(PlayFixture::shownChildren(box), 2);
    EXPECT_TRUE(box->child(0)->activeSelf());
    // The next-stage slot moves to the middle of its row; the box's top comes down.
    EXPECT_EQ(box->child(0)->localPosition(), (Vec2{0, slot.y}));
    EXPECT_EQ(box->child(1)->get<TextTranslator>()->key, "play.tutorialCompleted");
    // Only the top edge of the box changes; its right edge has to keep the value read before the
    // win.
    EXPECT_EQ(box->get<RectTransform>()->offsetMax(), (Vec2{right, 465}));
}

TEST(Outcome, TheTutorialsLossSaysTryAgainWithoutARetryOffer) {
    PlayFixture f({{1, kNine}});
    f.open(1, true, true);
    Controller& c = f.c();
    // The section is switched on beforehand so that the last check means something: the loss must
    // hide it actively, not merely leave it alone.
    c.retrySection->setActive(true);  // as a scene may author it
    c.LevelFailed();
    SceneObject* box = c.LevelFailedPanel->child(1);
    // The panel's parts are reached by their position in the box, so reordering its children in
    // the scene breaks both this test and the meaning of these indices.
    EXPECT_EQ(box->child(0)->get<TextTranslator>()->key, "play.tryAgain");
    EXPECT_FALSE(box->child(1)->activeSelf());
    EXPECT_FALSE(box->child(10)->activeSelf());
    EXPECT_TRUE(box->child(2)->activeSelf());
    EXPECT_FALSE(PlayFixture::shown(c.retrySection));
}

TEST(Outcome, BothEndsAskForATimedAdvert) {
    for (bool win : {true, false}) {
        PlayFixture f({{7, kNine}});
        // The manager gets a timer of 1 s. It has to run out before the level ends, because the
        // end of a level only shows an advert whose time has come.
        ADManager& ads = test::placeTestAdManager(f.rt(), 1.0f);
        f.open(7);
        ads.CheckForTimerStarting();
        f.h().run(1.5);  // the timer has run out and the interstitial has loaded
        // Without this the checks below could fail for the wrong reason: an advert missing because
        // its timer was still running, not because the end of the level forgot to ask.
        ASSERT_TRUE(ads.isTimerFinished);
        if (win)
            f.c().LevelCompleted();
        else
            f.c().LevelFailed();
        // The win and the loss must both lead to the interstitial, and showing it starts the next
        // waiting period.
        EXPECT_NE(test::advertOnScreen(f.rt(), "Interstitial"), nullptr);
        EXPECT_TRUE(ads.isTimerRunning) << "the timer counts anew";
    }
}

TEST(Outcome, AWinWithoutARecordStoreIsLoggedNotLost) {
    PlayFixture f({{7, kNine}});
    f.open(7);
    // The store of records is removed after the level has opened, and a frame passes without it
    // before the win, so LevelCompleted meets a level in play with nowhere to put its record.
    f.rt().destroy(&DataPersistance::instance->object());
    f.h().frame();
    f.c().LevelCompleted();
    // One line in the log stands for the record that could not be kept. The 5 points for the
    // single star are saved all the same, as the score goes to the preferences and does not need
    // the store.
    EXPECT_EQ(f.logged("is not recorded"), 1);
    EXPECT_EQ(f.prefs().readInt(keys::kPlayerScore), 5);
}

}  // namespace
}  // namespace spin
