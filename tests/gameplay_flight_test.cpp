// The contact rules with balls really flying: small stages (tests/fixtures/flight) where the
// launcher stands still below the centre, so that every shot goes straight up the middle.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;

// Opens the named fixture stage as stage 1 of normal (or time) mode.
struct Flight {
    explicit Flight(const std::string& name, bool normalMode = true)
        : f({{1, fixtureStage("flight/" + name)}}) {
        f.open(1, normalMode);
        f.h().run(0.3);  // the shot delay
    }
    Controller& c() { return f.c(); }
    void shoot() {
        c().ShootBall();
        f.h().frame();
    }
    bool won() { return PlayFixture::shown(c().LevelCompletePanel); }
    bool lost() { return PlayFixture::shown(c().LevelFailedPanel); }

    PlayFixture f;
};

TEST(Flight, AStraightShotCollectsThePointAndWinsWithThreeStars) {
    Flight t("Straight");
    t.shoot();
    t.f.h().run(0.3);
    EXPECT_FALSE(t.won());
    t.f.h().run(0.3);
    EXPECT_TRUE(t.won());
    EXPECT_EQ(t.c().collectedGreenPoints, 1);
    EXPECT_EQ(PlayFixture::shownChildren(t.c().starsParent), 3);
    EXPECT_EQ(t.f.prefs().readInt(keys::kPlayerScore), 15);
    EXPECT_EQ(t.f.copies("Ball"), 0);
    EXPECT_EQ(t.f.copies("BallBreakEffect"), 1);
}

TEST(Flight, AnOrangePointTakesTwoBallsEvenWhenBothAreInFlight) {
    for (double gap : {1.0, 0.3}) {
        SCOPED_TRACE(gap);
        Flight t("TwoHits");
        t.shoot();
        t.f.h().run(gap);
        t.shoot();  // with a gap of 0.3 s the first ball has not yet arrived
        t.f.h().run(0.2);
        if (gap < 0.5) {
            EXPECT_EQ(t.f.copies("Ball"), 1);
        }
        t.f.h().run(1.0);
        EXPECT_TRUE(t.won());
        EXPECT_EQ(t.c().collectedGreenPoints, 1);
        EXPECT_EQ(PlayFixture::shownChildren(t.c().starsParent), 3);
        EXPECT_EQ(PlayFixture::findBelow(t.c().stage(), "Orange"), nullptr);
    }
}

TEST(Flight, AHazardInTheWayEndsTheLevelAtOnce) {
    Flight t("Guarded");
    t.shoot();
    t.f.h().run(0.6);
    EXPECT_TRUE(t.lost());
    EXPECT_EQ(t.c().moves, 2);
    EXPECT_EQ(PlayFixture::findBelow(t.c().stage(), "Hazard"), nullptr);
    EXPECT_NE(PlayFixture::findBelow(t.c().stage(), "Point"), nullptr);
}

TEST(Flight, AHazardHitWhileInvincibleGoesAndTheNextShotWins) {
    for (bool normalMode : {true, false}) {
        SCOPED_TRACE(normalMode ? "normal" : "time");
        Flight t("Guarded", normalMode);
        t.f.prefs().writeInt(normalMode ? keys::kInvincibility : keys::kInvincibilityTime, 1);
        t.c().OnButtonClick("InvincibilityBall");
        t.shoot();
        t.f.h().run(0.6);
        EXPECT_FALSE(t.lost());
        t.shoot();
        t.f.h().run(0.8);
        EXPECT_EQ(t.c().collectedGreenPoints, 1);
        // Free shots and a still clock: met goals are the only way the level can end.
        EXPECT_EQ(t.c().moves, 3);
        EXPECT_TRUE(t.won());
    }
}

TEST(Flight, ABallThatOnlyBouncesTimesOutAndTheLastOneDecides) {
    for (const char* name : {"Wall", "Closed"}) {
        SCOPED_TRACE(name);
        Flight t(name);
        t.shoot();
        t.f.h().run(1.0);
        EXPECT_EQ(t.f.copies("CircleParticleEffect"), 1);  // the first touch was a wall
        EXPECT_EQ(t.c().collectedGreenPoints, 0);
        t.f.h().run(ShootBall::kLifetimeSeconds - 1.5);
        EXPECT_FALSE(t.lost());
        EXPECT_EQ(t.f.copies("Ball"), 1);
        t.f.h().run(1.0);
        EXPECT_EQ(t.f.copies("Ball"), 0);
        EXPECT_TRUE(t.lost());
    }
}

TEST(Flight, ATrapUsesTheBallUpQuietlyAndTheLastBallLoses) {
    Flight t("Trap");
    t.shoot();
    t.f.h().run(0.6);
    EXPECT_EQ(t.f.copies("CircleParticleEffect"), 0);
    EXPECT_EQ(t.c().ballsLeft, 0);
    EXPECT_TRUE(t.lost());
}

TEST(Flight, MetGoalsWithMovesLeftWaitForTheLastBall) {
    // The first ball passes the ring's gap and collects the only point: the goals are met,
    // but with a move left and no gems the level goes on. The second ball finds nothing to
    // collect; when it times out the level is won with two stars (one ball too many).
    Flight t("Gap");
    t.shoot();
    t.f.h().run(0.6);
    EXPECT_EQ(t.c().collectedGreenPoints, 1);
    EXPECT_FALSE(t.won());
    t.shoot();
    t.f.h().run(ShootBall::kLifetimeSeconds - 0.5);
    EXPECT_FALSE(t.won());
    t.f.h().run(1.0);
    EXPECT_TRUE(t.won());
    EXPECT_EQ(PlayFixture::shownChildren(t.c().starsParent), 2);
}

TEST(Flight, InTimeModeTheClockDecidesWhateverTheBallsDo) {
    Flight t("Wall", false);
    for (int i = 0; i < 20; ++i) {
        t.shoot();
        t.f.h().run(0.5);
    }
    EXPECT_EQ(t.c().moves, 1);  // time mode spends no move
    // Each segment restarts from zero on the frame it goes, so the clock may run a frame
    // late per segment.
    t.f.h().run(29.5 - 10.6 - 0.3);
    EXPECT_FALSE(t.lost());
    t.f.h().run(1.0);
    EXPECT_TRUE(t.lost());
}

}  // namespace
}  // namespace spin
