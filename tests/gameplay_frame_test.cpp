// The frame loop and the shoot control: shot delay and moves, speed-ups, the launcher's
// orbit, the time-mode clock with its segment ticks and time-up decision, and a pause that
// freezes everything that runs on game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;
using test::withSettings;

// Two points; 3 moves, 60 seconds, a shot delay of 0.5 s.
std::string shootingStage(const std::string& settings = "") {
    // The stage is plain JSON text and the settings are a fragment of its keys, such as
    // "MazeRotatingSpeed": 90. With none given, the fixture's own moves, time and delay apply
    // unchanged.
    const std::string stage = fixtureStage("rules/Shooting");
    return settings.empty() ? stage : withSettings(stage, settings);
}

// One point at the centre, and the settings given.
std::string pointStage(const std::string& settings) {
    return withSettings(fixtureStage("rules/Point"), settings);
}

// The level opens one frame in, so the delay of 0.5 s must pass before the first shot. From then
// on each shot needs both a full delay and a move, and the test breaks one condition at a time:
// first the delay, then the moves.
TEST(Shooting, TheShotDelayAndTheMovesGateEveryTap) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2);
    Controller& c = f.c();
    // Sounds are counted from here, so that whatever opening the level played stays out of the
    // comparison.
    const size_t shots = f.plays("shoot.wav");

    c.ShootBall();  // too early: 1/60 s into the level
    EXPECT_EQ(f.copies("Ball"), 0);
    // The row's layout places the icons, then lets go 0.2 s in: hidden icons leave gaps.
    EXPECT_TRUE(c.movesParent->get<GridLayout>()->enabled());
    f.h().run(0.5);
    EXPECT_FALSE(c.movesParent->get<GridLayout>()->enabled());
    c.ShootBall();
    c.ShootBall();  // the second tap of a pair closer than the delay
    EXPECT_EQ(f.copies("Ball"), 1);
    // Only the first tap of the pair costs a move: 3 becomes 2. That shot also put the timer back
    // to zero, which is why the second tap, on the same frame, was refused.
    EXPECT_EQ(c.moves, 2);
    EXPECT_FLOAT_EQ(c.timeCount, 0.0f);
    EXPECT_EQ(f.plays("shoot.wav"), shots + 1);
    // Move icons go from the end of the row.
    EXPECT_FALSE(c.movesParent->child(2)->activeSelf());
    EXPECT_TRUE(c.movesParent->child(1)->activeSelf());

    // Two moves are left for three taps, each a full delay apart. The first two fire and the third
    // finds no move, so moves stops at 0 instead of going to -1.
    for (int i = 0; i < 3; ++i) {
        f.h().run(0.5);
        c.ShootBall();
    }
    EXPECT_EQ(c.moves, 0);
    // A ball may be used up before the loop ends, so balls on the stage alone would be too few.
    // Those still there plus those already taken off ballsLeft give the shots fired, wherever each
    // ball is by now.
    EXPECT_EQ(f.copies("Ball") + (3 - c.ballsLeft), 3);  // a fourth tap fired nothing
    EXPECT_EQ(PlayFixture::shownChildren(c.movesParent), 0);
}

// The stage turns at 90 degrees a second. A ball placed below the stage itself would be carried
// round with it, so its parent has to be StageParent, which also holds the stage but does not
// turn.
TEST(Shooting, ABallStartsAtTheLauncherAndDoesNotTurnWithTheStage) {
    PlayFixture f({{2, shootingStage(R"("MazeRotatingSpeed": 90)")}});
    f.open(2);
    Controller& c = f.c();
    f.h().run(0.5);
    const Vec2 from = c.object().position();
    c.ShootBall();
    SceneObject* ball = PlayFixture::findBelow(c.StageParent.get(), "Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->parent(), c.StageParent.get());
    // The position is read straight after the shot, with no frame in between, so the ball has not
    // moved yet and must be where the launcher is.
    EXPECT_NEAR(ball->position().x, from.x, 1e-3);
    EXPECT_NEAR(ball->position().y, from.y, 1e-3);
}

TEST(Shooting, InvincibilityFiresWithoutMovesAndHidesNoIcon) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2);
    Controller& c = f.c();
    // The moves are taken away by hand, not by shots, so all three icons are still showing. The
    // count of 3 at the end therefore proves that the invincible shot hid none.
    c.moves = 0;
    f.h().run(0.5);
    c.ShootBall();
    EXPECT_EQ(f.copies("Ball"), 0);
    c.invincibilityCheck = true;
    // This tap comes on the same frame as the refused one. It can fire only because a tap refused
    // for want of moves leaves the shot timer as it was; restarting the timer there would block
    // this shot too.
    c.ShootBall();
    EXPECT_EQ(f.copies("Ball"), 1);
    EXPECT_EQ(c.moves, 0);
    EXPECT_EQ(PlayFixture::shownChildren(c.movesParent), 3);
}

// Five shots from a stage with 3 moves: in time mode the move count neither limits the shots nor
// goes down, and the row of move icons is never filled.
TEST(Shooting, TimeModeFiresOnTheDelayAloneAndSpendsNoMove) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2, false);
    Controller& c = f.c();
    const size_t shots = f.plays("shoot.wav");
    for (int i = 0; i < 5; ++i) {
        f.h().run(0.5);
        c.ShootBall();
    }
    // Balls still on the stage plus balls used up make five, however many have already gone. The
    // sound count on the next line checks the same number independently.
    EXPECT_EQ(f.copies("Ball") + (c.totalMoves - c.ballsLeft), 5);
    EXPECT_EQ(f.plays("shoot.wav") - shots, 5u);
    EXPECT_EQ(c.moves, 3);
    EXPECT_EQ(c.movesParent->childCount(), 0);
    // The delay still gates every tap.
    c.ShootBall();
    EXPECT_EQ(f.plays("shoot.wav") - shots, 5u);
}

TEST(Shooting, ACountWithoutARowOfMarkersCountsTapsButSpeedsNothingUp) {
    // Five speed-ups: the indicator has no row for them, so the taps only count.
    PlayFixture f(
        {{2, pointStage(R"("TotalNumberOfMoves": 3, "RotatingBallSpeed": 20, "enableSpeedIncrement": true,
                           "noOfTimesSpeedWillIncrease": 5)")}});
    f.open(2);
    Controller& c = f.c();
    // Seven taps against a limit of five: the counter has to stop at 5 and not run on to 7, even
    // though no tap changes the speed.
    for (int i = 0; i < 7; ++i) c.ShootBall();
    EXPECT_FLOAT_EQ(c.rotatingBallSpeed, 20.0f);
    EXPECT_EQ(c.speedIncrementCounter, 5);
}

// With a delay of zero, two taps on the same frame both fire, so the timer has nothing to gate. It
// must also not build up over the following second.
TEST(Shooting, WithoutADelayEveryTapFiresAndTheTimerStaysAtZero) {
    PlayFixture f({{2, pointStage(R"("TotalNumberOfMoves": 5, "ShootingBallDelay": 0)")}});
    f.open(2);
    Controller& c = f.c();
    c.ShootBall();
    c.ShootBall();
    EXPECT_EQ(f.copies("Ball"), 2);
    f.h().run(1.0);
    EXPECT_FLOAT_EQ(c.timeCount, 0.0f);
}

TEST(Shooting, TheEndOfTheLevelStopsShots) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2);
    // One second is well past the delay of 0.5 s and no move has been spent, so only the end of
    // the level can be what refuses the tap below.
    f.h().run(1);
    f.c().LevelFailed();
    f.c().ShootBall();
    EXPECT_EQ(f.copies("Ball"), 0);
}

TEST(Shooting, SpeedUpsLightTheirMarkersOnTheFirstTaps) {
    struct Case {
        const char* name;
        int times;
        int amount;
        float finalSpeed;  // from 20
        int lit;
    };
    // The final speed is 20 plus times multiplied by amount: 20 + 2 * 5 = 30, 20 + 3 * 5 = 35 and
    // 20 + 4 * 2 = 28. Each tap adds one step and lights one marker until the stage's limit is
    // reached.
    const Case cases[] = {
        {"TwoDefault", 2, 5, 30, 2},
        {"ThreeOfFive", 3, 5, 35, 3},
        {"FourOfTwo", 4, 2, 28, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The shot delay of 5 s is far longer than the test lasts. That separates the speed-ups
        // from the shots: the launcher gets faster although no ball leaves it.
        PlayFixture f(
            {{2, pointStage(R"("TotalNumberOfMoves": 3, "ShootingBallDelay": 5, "RotatingBallSpeed": 20,
                                         "enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": )" +
                            std::to_string(k.times) + R"(, "speedIncrementSetting": )" +
                            std::to_string(k.amount))}});
        f.open(2);
        Controller& c = f.c();
        // The taps come too early to fire: they count all the same.
        for (int i = 0; i < 7; ++i) c.ShootBall();
        EXPECT_EQ(f.copies("Ball"), 0);
        EXPECT_FLOAT_EQ(c.rotatingBallSpeed, k.finalSpeed);
        EXPECT_EQ(c.speedIncrementCounter, k.times);
        // There is one row of markers for each supported count: two, three or four. Adding up all
        // the rows also catches a marker lit in a row that does not belong to this case.
        const int lit = PlayFixture::shownChildren(c.speedIncrementBlueSetsFor2) +
                        PlayFixture::shownChildren(c.speedIncrementBlueSetsFor3) +
                        PlayFixture::shownChildren(c.speedIncrementBlueSetsFor4);
        EXPECT_EQ(lit, k.lit);
    }
}

TEST(Shooting, TheLauncherOrbitsTheCentreAnticlockwiseForPositiveSpeeds) {
    PlayFixture f({{2, pointStage(R"("TotalNumberOfMoves": 3, "RotatingBallSpeed": 90)")}});
    f.open(2);
    Controller& c = f.c();
    const Vec2 from = c.object().position() - f.centre();
    // The angle is measured from the centre of the stage, not from the launcher's parent, since
    // the orbit runs round that centre.
    const float startAngle = std::atan2(from.y, from.x) * kRadToDeg;
    const float startTurn = c.object().rotation();
    f.h().run(1.0);
    const Vec2 to = c.object().position() - f.centre();
    const float angle = std::atan2(to.y, to.x) * kRadToDeg;
    // The difference is wrapped because atan2 jumps from 180 to -180. A start at 170 degrees would
    // end at -100, and the raw difference of -270 is the same turn as 90.
    EXPECT_NEAR(wrapDegrees(angle - startAngle), 90.0f, 0.01f);
    // The launcher turns on itself by the same angle as it travels, so it keeps the same side
    // towards the centre. The distance of 470 must not drift while it moves.
    EXPECT_NEAR(wrapDegrees(c.object().rotation() - startTurn), 90.0f, 0.01f);
    EXPECT_NEAR(to.length(), 470.0f, 0.01f);
}

// ---- The clock -------------------------------------------------------------------------

TEST(Clock, SegmentsTickAwayFromTheEndOfTheRowThenTimeDecides) {
    struct Case {
        const char* name;
        bool goalsMet;
        bool completed;
    };
    // Both cases run the same clock to its end. Only the collected points differ, and they alone
    // choose between the two panels.
    for (const Case& k : {Case{"Unmet", false, false}, Case{"Met", true, true}}) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{2, shootingStage()}});
        f.open(2, false);
        Controller& c = f.c();
        // The 60 seconds in equal segments, one a part of the clock's row.
        const int n = c.TotalTimeParent->childCount();
        ASSERT_GE(n, 2);
        // The length of a segment follows from the number of children in the row, so the test
        // holds for a row of any size: ten children, for example, would give 6 s each.
        const float segment = 60.0f / static_cast<float>(n);
        ASSERT_FLOAT_EQ(c.devidedTime, segment);
        // Writing the count directly ends nothing by itself. The goals are looked at when the time
        // is up, which is why no panel may show at 59.9 s even in this case.
        if (k.goalsMet) c.collectedGreenPoints = c.totalGreenPoints;
        const size_t ticks = f.plays("tick.wav");

        // The first check stands 0.1 s before the end of the first segment and the next one 0.1 s
        // after it, so the tick is pinned to that moment within a few frames.
        f.h().run(segment - 0.1);
        EXPECT_EQ(c.TotalDevidedParts, n);
        f.h().run(0.2);
        // A segment that has gone is only deactivated, not removed from the row, so its position
        // can still be read here and the child indices do not shift.
        const Vec2 lastSegment = c.TotalTimeParent->child(n - 1)->position();
        EXPECT_EQ(c.TotalDevidedParts, n - 1);
        EXPECT_FALSE(c.TotalTimeParent->child(n - 1)->activeSelf());
        EXPECT_EQ(f.plays("tick.wav"), ticks + 1);
        SceneObject* effect = c.timeParticleSpawnerParent->child(0);
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->position().x, lastSegment.x, 1e-3);

        f.h().run(segment);
        EXPECT_EQ(c.TotalDevidedParts, n - 2);
        EXPECT_FALSE(c.TotalTimeParent->child(n - 2)->activeSelf());
        // Every effect plays at the row's last segment, whichever goes; the newest is last.
        SceneObject* effects = c.timeParticleSpawnerParent.get();
        ASSERT_GE(effects->childCount(), 1);
        EXPECT_NEAR(effects->child(effects->childCount() - 1)->position().x, lastSegment.x, 1e-3);

        // So far 2 * segment + 0.1 s have run. Adding 59.8 - 2 * segment brings the total to 59.9
        // s, whatever the length of a segment.
        f.h().run(59.8 - 2 * segment);  // 59.9 s in all
        EXPECT_FALSE(PlayFixture::shown(c.LevelCompletePanel) || PlayFixture::shown(c.LevelFailedPanel));
        f.h().run(0.3);
        EXPECT_EQ(c.TotalDevidedParts, 0);
        EXPECT_EQ(f.plays("tick.wav"), ticks + n);
        EXPECT_FALSE(c.canShoot);
        EXPECT_EQ(PlayFixture::shown(c.LevelCompletePanel), k.completed);
        EXPECT_EQ(PlayFixture::shown(c.LevelFailedPanel), !k.completed);
    }
}

TEST(Clock, NormalModeRunsNoClock) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2);
    // 70 s is longer than the stage's 60 s, so a clock running in normal mode would have used up
    // its whole row and failed the level.
    f.h().run(70);
    EXPECT_EQ(f.c().TotalDevidedParts, f.c().TotalTimeParent->childCount());
    EXPECT_FALSE(PlayFixture::shown(f.c().LevelFailedPanel));
}

TEST(Clock, ARowWithoutSegmentsDecidesOnTheFirstFrame) {
    // The clock's row without segments.
    PlayFixture f({{2, shootingStage()}}, {.authored = [](Controller& c) {
                      // The new row has the same parent but no children. With no segment left to
                      // wait for, the time counts as up straight away, and since no goal is met
                      // the level is lost.
                      c.TotalTimeParent = c.runtime().create("EmptyRow", c.TotalTimeParent->parent());
                  }});
    f.open(2, false);
    EXPECT_TRUE(PlayFixture::shown(f.c().LevelFailedPanel));
}

TEST(Clock, StandsStillWhileInvincibleOrAResultIsShown) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2, false);
    Controller& c = f.c();
    const int segments = c.TotalDevidedParts;
    c.invincibilityCheck = true;
    // 120 s is twice the time of the level, enough to lose every segment and then the level if
    // invincibility did not hold the clock.
    f.h().run(120);
    EXPECT_EQ(c.TotalDevidedParts, segments);
    EXPECT_FALSE(PlayFixture::shown(c.LevelFailedPanel));
    // Time was counted all along: the first tick comes at once when it may.
    EXPECT_GT(c.timeSpent, 100.0f);
    c.invincibilityCheck = false;
    f.h().frame();
    // Just one segment goes, although the time counted would cover them all: the count starts
    // again from zero with each tick, so a long invincibility does not cost the player the level
    // in one frame.
    EXPECT_EQ(c.TotalDevidedParts, segments - 1);
}

// ---- Pause -------------------------------------------------------------------------------

TEST(Pause, FreezesLauncherStageShotTimerClockBallsAndBlinking) {
    // An orange point "OP" that turns on its own, on a turning stage.
    PlayFixture f({{2, fixtureStage("rules/Turning")}});
    f.open(2, false);
    Controller& c = f.c();
    f.h().run(1);
    c.ShootBall();
    // The short run leaves the ball in flight and the shot timer part of the way, so that
    // everything compared below is in motion when the pause comes.
    f.h().run(0.3);
    c.startBlinkAnimPoint = true;
    c.BlinkAnimPoint(&f.part("OP"));

    c.OnButtonClick("Pause");
    EXPECT_TRUE(c.isGamePaused);
    EXPECT_FALSE(PlayFixture::shown(c.GamePlayBtns));
    EXPECT_TRUE(PlayFixture::shown(c.PausePanel));
    EXPECT_EQ(f.text(c.pauseCurrentStageText), "2");

    SceneObject* ball = PlayFixture::findBelow(c.StageParent.get(), "Ball");
    ASSERT_NE(ball, nullptr);
    // All values are taken after the pause button and compared exactly, not within a tolerance:
    // not even one frame of movement may slip through during the 20 s.
    const Vec2 launcher = c.object().position(), ballAt = ball->position();
    const float stageTurn = c.stage()->rotation(), partTurn = f.part("OP").rotation();
    const float timer = c.timeCount, clock = c.timeSpent;
    const Sprite face = f.part("OP").get<Image>()->sprite;
    f.h().run(20);
    EXPECT_EQ(c.object().position(), launcher);
    EXPECT_EQ(ball->position(), ballAt);
    EXPECT_EQ(c.stage()->rotation(), stageTurn);
    EXPECT_EQ(f.part("OP").rotation(), partTurn);
    EXPECT_EQ(c.timeCount, timer);
    EXPECT_EQ(c.timeSpent, clock);
    EXPECT_EQ(f.part("OP").get<Image>()->sprite, face);
    EXPECT_EQ(c.TotalDevidedParts, c.TotalTimeParent->childCount());

    c.OnButtonClick("Resume");
    EXPECT_FALSE(c.isGamePaused);
    EXPECT_TRUE(PlayFixture::shown(c.GamePlayBtns));
    EXPECT_FALSE(PlayFixture::shown(c.PausePanel));
    // The pause must also let go again: the launcher moves on and the clock counts further from
    // the value it was stopped at.
    f.h().run(0.5);
    EXPECT_NE(c.object().position(), launcher);
    EXPECT_GT(c.timeSpent, clock);
}

TEST(Pause, TheClockIsSkippedWhilePausedEvenAtFullTimeScale) {
    PlayFixture f({{2, shootingStage()}});
    f.open(2, false);
    Controller& c = f.c();
    // The flag is set by hand instead of through the pause button, so game time keeps running. The
    // clock therefore has to look at the flag itself. The small allowance in timeSpent covers the
    // frame in which the level opened.
    c.isGamePaused = true;
    f.h().run(10);
    EXPECT_EQ(c.TotalDevidedParts, c.TotalTimeParent->childCount());
    EXPECT_LT(c.timeSpent, 0.1f);
}

// ---- The point-blink routine ---------------------------------------------------------------

TEST(Blink, APointBlinksUntilTheFlagIsClearedThenTakesItsOriginalSize) {
    PlayFixture f({{2, fixtureStage("rules/Orange")}});
    f.open(2);
    Controller& c = f.c();
    SceneObject& op = f.part("OP");
    // The point is given a known face first, so that both faces of the blink can be named in the
    // checks below.
    op.get<Image>()->sprite = f.sprite("OrangePoint");
    c.startBlinkAnimPoint = true;
    c.BlinkAnimPoint(&op);
    // The faces change about every 0.2 s: at 0.21 s the point glows and is 1.3 times as large, and
    // at 0.41 s it is back to its plain face and size.
    f.h().run(0.21);
    EXPECT_EQ(op.get<Image>()->sprite, f.sprite("orangeGlowPoint"));
    EXPECT_NEAR(op.localScale().y, 1.3f, 1e-5);
    f.h().run(0.2);
    EXPECT_EQ(op.get<Image>()->sprite, f.sprite("OrangePoint"));
    EXPECT_NEAR(op.localScale().y, 1.0f, 1e-5);
    f.h().run(0.2);
    // At 0.61 s the point is in its glowing phase again. Clearing the flag does not act at once;
    // the 0.25 s that follow give the routine its next step, in which it must leave the plain face
    // and the stored size behind.
    c.startBlinkAnimPoint = false;
    f.h().run(0.25);
    EXPECT_EQ(op.get<Image>()->sprite, f.sprite("OrangePoint"));
    EXPECT_EQ(op.localScale(), c.pointOrgSize);
}

TEST(Blink, APointRemovedWhileBlinkingIsLeftAlone) {
    PlayFixture f({{2, fixtureStage("rules/Orange")}});
    f.open(2);
    Controller& c = f.c();
    c.startBlinkAnimPoint = true;
    c.BlinkAnimPoint(&f.part("OP"));
    // The routine still holds the point when it is destroyed. It has to cope with the missing
    // object twice: in its steps while the flag is set, and in its ending after the flag is
    // cleared.
    f.rt().destroy(&f.part("OP"));
    f.h().run(0.5);
    c.startBlinkAnimPoint = false;
    f.h().run(0.5);
    EXPECT_EQ(PlayFixture::findBelow(c.stage(), "OP"), nullptr);
}

// BlinkAnim shows the target's first child in place of its own image and moves the target to the
// front of its siblings. A second call must set the same state again, not toggle it back.
TEST(Blink, BlinkAnimOnAnAlreadyBlinkingTargetKeepsItSoAndFirst) {
    PlayFixture f({{2, fixtureStage("rules/Orange")}});
    f.open(2);
    Controller& c = f.c();
    SceneObject& op = f.part("OP");
    c.BlinkAnim(&op);
    c.BlinkAnim(&op);
    EXPECT_TRUE(op.child(0)->activeSelf());
    EXPECT_FALSE(op.get<Image>()->enabled());
    EXPECT_EQ(op.siblingIndex(), 0);
}

TEST(Blink, StoppingWithNothingArmedChangesNothing) {
    PlayFixture f({{2, fixtureStage("rules/Orange")}});
    f.open(2);
    Controller& c = f.c();
    SceneObject& op = f.part("OP");
    // The blinking state serves as the witness: a stop that took effect would undo the shown child
    // and the disabled image, which both checks at the end would notice.
    c.BlinkAnim(&op);
    c.stopOrangeAnimations();          // nothing armed
    c.mostRecentCollidedObject = &op;  // armed object still tagged orange
    c.stopOrangeAnimations();
    EXPECT_TRUE(op.child(0)->activeSelf());
    EXPECT_FALSE(op.get<Image>()->enabled());
}

}  // namespace
}  // namespace spin
