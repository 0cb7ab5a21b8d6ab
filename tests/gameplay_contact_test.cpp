// The ball's contact rules, by direct contacts in a chosen order: what each tag does, the
// first-contact burst, arming and disarming orange targets, the early completion check, and
// the last ball's decision on contact and on time-out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;
using test::withSettings;

// Every kind of stage object once or twice, out of the balls' way: the balls of these tests
// are held still and touch what the test says. 10 moves, a goal of one gem.
const std::string kContact = fixtureStage("rules/Contact");

// Holds the expected state after the last ball of a case. A field a row leaves out stays at zero
// or empty and is still checked, so omitting it claims that the effect did not happen. The rows
// use designated initialisers, which must follow the declaration order here, so moving a field
// means reordering the rows too.
struct Expect {
    int points = 0;
    int gems = 0;
    int balance = 0;
    int bursts = 0;
    int breaks = 0;
    int ballsUsed = 0;
    int pointSounds = 0;                      // a point collected or an orange target armed
    int gemSounds = 0;                        // a gem collected
    // The name outlives the arming: when an orange target is turned back by a hit on a plain point
    // or gem, the controller still remembers it. A row can therefore expect "OG1" here together
    // with the orange tag in tags.
    std::string armed;                        // mostRecentCollidedObject, "" none or collected
    // Looked up by name in the stage after the last frame, so a part listed here must not be one
    // that the case collects.
    std::map<std::string, std::string> tags;  // stage part -> tag afterwards
    std::vector<std::string> removed;         // stage parts gone afterwards
};

// One row of the table. The outer vector has one entry per ball, the inner one the parts this ball
// touches, so {{"OP1"}, {"OP1"}} is two balls with one hit each, while {{"W1", "W1", "G1"}} is one
// ball with three contacts.
struct Case {
    const char* name;
    std::vector<std::vector<std::string>> balls;  // each ball's contacts, in order
    Expect expect;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

// Carries only the parameter. The game itself is built inside the test body, so no state passes
// from one row to the next.
class ContactTable : public ::testing::TestWithParam<Case> {};

// Plays the contacts of a row on a freshly opened stage and then compares the counters, effects,
// sounds, tags and labels together, so a rule that touches one count too many fails even in a row
// written for something else.
TEST_P(ContactTable, CountersTagsAndEffectsFollowTheRules) {
    const Case& k = GetParam();
    PlayFixture f({{5, kContact}});
    f.open(5);
    Controller& c = f.c();
    // Counts taken after the level has opened, so that sounds played before the first contact are
    // subtracted below and cannot be mistaken for a hit.
    const size_t pointSounds = f.plays("point.wav"), gemSounds = f.plays("gem.wav");
    for (const auto& contacts : k.balls) {
        ShootBall& ball = f.ball();
        // No frame runs between the contacts of one ball. A used-up ball therefore still exists
        // for the rest of its list, which is how {"G1", "G2", "D1"} can show that only G1 counts.
        for (const auto& name : contacts) PlayFixture::touch(ball, f.part(name));
        f.h().frame();  // removals are carried out at the end of the frame
    }
    const Expect& e = k.expect;
    EXPECT_EQ(c.collectedGreenPoints, e.points);
    EXPECT_EQ(c.collectedDiamonds, e.gems);
    // The stored balance is separate from the level's own gem counter: a collected gem has to
    // raise both. It starts from zero here, so one gem gives 1 in each.
    EXPECT_EQ(f.prefs().readInt(keys::kGems), e.balance);
    EXPECT_EQ(f.copies("CircleParticleEffect"), e.bursts);
    EXPECT_EQ(f.copies("BallBreakEffect"), e.breaks);
    EXPECT_EQ(c.ballsLeft, 10 - e.ballsUsed);
    EXPECT_EQ(f.plays("point.wav") - pointSounds, static_cast<size_t>(e.pointSounds));
    EXPECT_EQ(f.plays("gem.wav") - gemSounds, static_cast<size_t>(e.gemSounds));
    // Despite its name this counts down. It starts at the 10 moves of the stage and loses one for
    // each ball that ends, so after two used-up balls it is 8. At zero the last ball has gone.
    EXPECT_EQ(c.DestroyedBalls, 10 - e.ballsUsed);
    // A ball that only met walls or untagged parts is still in the scene: one ball on W1 leaves 1
    // - 0 = 1 copy.
    EXPECT_EQ(f.copies("Ball"), static_cast<int>(k.balls.size()) - e.ballsUsed);
    // With nothing remembered the pointer is null, and the empty default of the row stands for
    // that.
    EXPECT_EQ(c.mostRecentCollidedObject ? c.mostRecentCollidedObject->name() : "", e.armed);
    for (const auto& [name, tag] : e.tags) EXPECT_EQ(f.part(name).tag(), tag) << name;
    for (const auto& name : e.removed)
        EXPECT_EQ(PlayFixture::findBelow(c.stage(), name), nullptr) << name << " should be gone";
    // The labels read collected/required, and the stage asks for 4 points and 1 gem. An armed
    // target that was not collected must leave them at 0.
    EXPECT_EQ(f.text(c.GreenPointReqTxt), std::to_string(e.points) + "/4");
    EXPECT_EQ(f.text(c.GemReqTxt), std::to_string(e.gems) + "/1");
    // No row collects more than one of the four points, so a visible panel would mean that the
    // completion check ran on wrong counts.
    EXPECT_FALSE(PlayFixture::shown(c.LevelCompletePanel));
}

// The rows start with single contacts and go on to sequences. Take
// ArmedGemRevertsWhenAnotherPointIsHit: the first ball arms OG1, giving one burst, one break and
// the point sound, but no gem. The second collects G1, which adds a point, a second burst, break
// and point sound, and turns OG1 back to "OrangeGem". So two balls are used, one point is counted
// and the balance stays 0.
const Case kCases[] = {
    // One contact of a fresh ball with each kind of object.
    {"WallBouncesWithBurst", {{"W1"}}, {.bursts = 1}},
    {"UntaggedBouncesQuietly", {{"U1"}}, {}},
    {"TrapUsesTheBallUpQuietly", {{"T1"}}, {.breaks = 1, .ballsUsed = 1}},
    {"PointIsCountedAndRemoved",
     {{"G1"}},
     {.points = 1, .bursts = 1, .breaks = 1, .ballsUsed = 1, .pointSounds = 1, .removed = {"G1"}}},
    {"GemIsCountedCreditedAndRemoved",
     {{"D1"}},
     {.gems = 1, .balance = 1, .bursts = 1, .breaks = 1, .ballsUsed = 1, .gemSounds = 1, .removed = {"D1"}}},
    {"OrangePointIsArmedNotCounted",
     {{"OP1"}},
     {.bursts = 1,
      .breaks = 1,
      .ballsUsed = 1,
      .pointSounds = 1,
      .armed = "OP1",
      .tags = {{"OP1", "GreenPoint"}}}},
    {"OrangeGemIsArmedNotCounted",
     {{"OG1"}},
     {.bursts = 1,
      .breaks = 1,
      .ballsUsed = 1,
      .pointSounds = 1,
      .armed = "OG1",
      .tags = {{"OG1", "Diamond"}}}},
    // The burst belongs to the first contact only.
    {"UntaggedFirstMeansNoBurstLater",
     {{"U1", "G1"}},
     {.points = 1, .breaks = 1, .ballsUsed = 1, .pointSounds = 1, .removed = {"G1"}}},
    {"WallThenPointBurstsOnce",
     {{"W1", "W1", "G1"}},
     {.points = 1, .bursts = 1, .breaks = 1, .ballsUsed = 1, .pointSounds = 1, .removed = {"G1"}}},
    // A used-up ball hears nothing more.
    {"UsedUpBallCountsOnce",
     {{"G1", "G2", "D1"}},
     {.points = 1, .bursts = 1, .breaks = 1, .ballsUsed = 1, .pointSounds = 1, .removed = {"G1"}}},
    // Two hits on an orange target.
    {"ArmedPointIsCollectedByTheNextBall",
     {{"OP1"}, {"OP1"}},
     {.points = 1, .bursts = 2, .breaks = 2, .ballsUsed = 2, .pointSounds = 2, .removed = {"OP1"}}},
    {"ArmedGemIsCollectedByTheNextBall",
     {{"OG1"}, {"OG1"}},
     {.gems = 1,
      .balance = 1,
      .bursts = 2,
      .breaks = 2,
      .ballsUsed = 2,
      .pointSounds = 1,
      .gemSounds = 1,
      .removed = {"OG1"}}},
    {"ArmedGemRevertsWhenAnotherPointIsHit",
     {{"OG1"}, {"G1"}},
     {.points = 1,
      .bursts = 2,
      .breaks = 2,
      .ballsUsed = 2,
      .pointSounds = 2,
      .armed = "OG1",
      .tags = {{"OG1", "OrangeGem"}},
      .removed = {"G1"}}},
    {"WallKeepsThePointArmed",
     {{"OP1"}, {"W1", "OP1"}},
     {.points = 1, .bursts = 2, .breaks = 2, .ballsUsed = 2, .pointSounds = 2, .removed = {"OP1"}}},
    {"TrapAndUntaggedKeepThePointArmed",
     {{"OP1"}, {"U1", "T1"}, {"OP1"}},
     {.points = 1, .bursts = 2, .breaks = 3, .ballsUsed = 3, .pointSounds = 2, .removed = {"OP1"}}},
    {"AnotherOrangeTakesOverTheArming",
     {{"OP1"}, {"OP2"}},
     {.bursts = 2,
      .breaks = 2,
      .ballsUsed = 2,
      .pointSounds = 2,
      .armed = "OP2",
      .tags = {{"OP1", "OrangePoint"}, {"OP2", "GreenPoint"}}}},
    {"RevertedPointNeedsTwoHitsAgain",
     {{"OP1"}, {"G1"}, {"OP1"}},
     {.points = 1,
      .bursts = 3,
      .breaks = 3,
      .ballsUsed = 3,
      .pointSounds = 3,
      .armed = "OP1",
      .tags = {{"OP1", "GreenPoint"}},
      .removed = {"G1"}}},
    {"HitOnAGemDisarmsAPoint",
     {{"OP1"}, {"D1"}},
     {.gems = 1,
      .balance = 1,
      .bursts = 2,
      .breaks = 2,
      .ballsUsed = 2,
      .pointSounds = 1,
      .gemSounds = 1,
      .armed = "OP1",
      .tags = {{"OP1", "OrangePoint"}},
      .removed = {"D1"}}},
};

// Uses the name of the row as the test name instead of its index. GoogleTest then requires the
// names to be unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Ball, ContactTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arms the point, then the gem, then touches a wall and a plain point, checking the looks after
// each step. The steps build on each other: each set of checks relies on what the contact before
// it left armed.
TEST(Contact, ArmingSwapsPictureGrowsAndBlinksDisarmingUndoesIt) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    Controller& c = f.c();
    SceneObject& op = f.part("OP1");
    SceneObject& og = f.part("OG1");
    // A copy from before the first contact, since arming changes the scale of the object itself.
    const Vec2 scale = op.localScale();

    PlayFixture::touch(f.ball(), op);
    EXPECT_EQ(op.get<Image>()->sprite, f.sprite("orangeGlowPoint"));
    // The growth is added to the scale, not multiplied with it. Growing is one addition and can be
    // compared exactly; the way back is compared with a tolerance below, as float arithmetic need
    // not return to the exact start value.
    EXPECT_EQ(op.localScale(), scale + Controller::kArmedGrowth);
    // While a target is armed its first child is shown in place of its own image. Both have to
    // change together, or the target would show two pictures or none. The checks come before the
    // frame, so the contact itself must do the switch.
    EXPECT_FALSE(op.get<Image>()->enabled());
    EXPECT_TRUE(op.child(0)->activeSelf());
    EXPECT_EQ(op.siblingIndex(), 0);
    EXPECT_TRUE(c.startBlinkAnimPoint);
    f.h().frame();

    // A gem hit arms the gem and stops the point's blinking first.
    PlayFixture::touch(f.ball(), og);
    EXPECT_EQ(op.get<Image>()->sprite, f.sprite("OrangePoint"));
    EXPECT_NEAR(op.localScale().x, scale.x, 1e-5);
    EXPECT_NEAR(op.localScale().y, scale.y, 1e-5);
    EXPECT_TRUE(op.get<Image>()->enabled());
    EXPECT_FALSE(op.child(0)->activeSelf());
    // Points and gems have a blink flag each. Only one target is armed at a time, so arming the
    // gem has to clear the flag of the point as well as set its own.
    EXPECT_FALSE(c.startBlinkAnimPoint);
    EXPECT_TRUE(c.startBlinkAnimGem);
    EXPECT_EQ(og.get<Image>()->sprite, f.sprite("OrangeGlowGem"));
    EXPECT_TRUE(og.child(0)->activeSelf());
    f.h().frame();

    // And a wall changes nothing.
    PlayFixture::touch(f.ball(), f.part("W1"));
    // An armed gem bears the tag of a plain gem, which is what lets the next ball collect it. The
    // tag thus shows that the wall has not disarmed it.
    EXPECT_EQ(og.tag(), "Diamond");
    EXPECT_TRUE(c.startBlinkAnimGem);
    f.h().frame();

    // A point hit disarms the gem: orange again, with its own picture showing.
    PlayFixture::touch(f.ball(), f.part("G1"));
    EXPECT_EQ(og.tag(), "OrangeGem");
    EXPECT_EQ(og.get<Image>()->sprite, f.sprite("OrangeGem"));
    EXPECT_TRUE(og.get<Image>()->enabled());
    EXPECT_FALSE(og.child(0)->activeSelf());
    EXPECT_FALSE(c.startBlinkAnimGem);
}

// Level 1 is the tutorial: the gem counts towards the goal of the level, while the stored balance
// and its label stay as they were.
TEST(Contact, GemsInTheTutorialCountButAreNotCredited) {
    PlayFixture f({{1, kContact}});
    // Written before the level opens so that the labels start from it. A value other than 0 also
    // tells an untouched balance from one that was reset, and a wrong credit would show as 8.
    f.prefs().writeInt(keys::kGems, 7);
    f.open(1, true, true);
    PlayFixture::touch(f.ball(), f.part("D1"));
    EXPECT_EQ(f.c().collectedDiamonds, 1);
    EXPECT_EQ(f.text(f.c().GemReqTxt), "1/1");
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 7);
    EXPECT_EQ(f.text(f.c().gemsText[0]), "7");
}

TEST(Contact, AGemHitIsStoredAtOnce) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    // No frame is run after this contact, so the balance cannot owe its place on disk to any work
    // done at the end of a frame.
    PlayFixture::touch(f.ball(), f.part("D1"));
    // Flushed within the contact: a crash right after loses nothing.
    test::Harness other({.dataFolder = f.h().dataFolder()});
    // The second harness reads the same data folder while the first is still alive, so a value
    // written only when the first shuts down would be missed here.
    EXPECT_EQ(other.runtime().prefs().readInt(keys::kGems), 1);
    for (auto& label : f.c().gemsText) EXPECT_EQ(f.text(label), "1");
    for (auto& label : f.c().currentCoinTexts) EXPECT_EQ(f.text(label), "1");
}

TEST(Contact, TheGlowOfAGemTurnsWithItsPart) {
    // The gem "D" sits at (50, 0) on a part "Arm".
    PlayFixture f({{5, fixtureStage("rules/GlowArm")}});
    f.open(5);
    SceneObject& gem = f.part("D");
    // Fetched before the contact that collects the gem. The glow is then searched for below this
    // part, not below the gem, because it has to outlive the gem.
    SceneObject* arm = gem.parent();
    PlayFixture::touch(f.ball(), gem);
    SceneObject* glow = arm->findChild("YellowGlow");
    ASSERT_NE(glow, nullptr);
    // The glow is a sibling of the gem, so the same local position puts it in the same place, and
    // being a child of the arm it follows the arm's rotation.
    EXPECT_EQ(glow->localPosition(), (Vec2{50, 0}));
}

// Spawns many bursts without contacts and reads them before any frame runs, so position and
// velocity are still those of the start.
TEST(Contact, ABurstRisesFromBelowAtOneOfTheOffsets) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    Controller& c = f.c();
    std::set<int> offsets;
    // Enough draws that each offset turns up: if the 17 are equally likely, the chance of missing
    // one or more is about 17 * (16/17)^400, or 5 in ten billion. A much smaller number would make
    // the test fail now and then.
    for (int i = 0; i < 400; ++i) c.spawnCircleParticles();
    for (int i = 0; i < c.circleEffectParent->childCount(); ++i) {
        SceneObject* burst = c.circleEffectParent->child(i);
        EXPECT_EQ(burst->localPosition().y, -680.0f);
        EXPECT_EQ(burst->get<Body>()->velocity(), (Vec2{0, 800}));
        offsets.insert(static_cast<int>(burst->localPosition().x));
    }
    const std::set<int> all(c.randomSpawnValues.begin(), c.randomSpawnValues.end());
    // Checks both directions: no burst starts at an offset outside the list, and no entry of the
    // list goes unused.
    EXPECT_EQ(offsets, all);
    // The set drops duplicates, so this also requires 17 different values in the list; a repeated
    // entry would make the size smaller.
    EXPECT_EQ(all.size(), 17u);
}

// Each row gets its own fixture, as a level that was won or lost cannot serve the next row. In all
// four the hazard and the ball are gone after one frame; only the panels differ.
TEST(Contact, HazardsEndTheLevelUnlessInvincibleOrAlreadyWon) {
    struct Case {
        const char* name;
        bool invincible;
        bool goalsMet;
        bool completed, failed;
    };
    const Case cases[] = {
        {"Fails", false, false, false, true},
        {"WinsWithGoalsMet", false, true, true, false},
        {"InvincibleGoesOn", true, false, false, false},
        // Met goals are not decided by the hazard either: gems are still to come.
        {"InvincibleWithGoalsMetGoesOn", true, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{5, kContact}});
        f.open(5);
        Controller& c = f.c();
        // Set directly and not through the "InvincibilityBall" button, because pressing that can
        // complete a level by itself and would hide what the hazard does.
        c.invincibilityCheck = k.invincible;
        if (k.goalsMet) {
            // Writing the counters meets the goals without a contact, so no completion check has
            // run by the time the ball reaches the hazard.
            c.collectedGreenPoints = c.totalGreenPoints;
            c.collectedDiamonds = 1;
        }
        PlayFixture::touch(f.ball(), f.part("B1"));
        f.h().frame();
        EXPECT_EQ(PlayFixture::findBelow(c.stage(), "B1"), nullptr);
        EXPECT_EQ(f.copies("Ball"), 0);
        EXPECT_EQ(PlayFixture::shown(c.LevelCompletePanel), k.completed);
        EXPECT_EQ(PlayFixture::shown(c.LevelFailedPanel), k.failed);
    }
}

TEST(Contact, AHazardAfterTheWinStaysAndTheBallIsUsedUp) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    Controller& c = f.c();
    // The win comes first, so the contact meets a decided level: the hazard is then left in place,
    // unlike in the cases above, but the ball still ends and no failure is shown.
    c.LevelCompleted();
    PlayFixture::touch(f.ball(), f.part("B1"));
    f.h().frame();
    EXPECT_NE(PlayFixture::findBelow(c.stage(), "B1"), nullptr);
    EXPECT_EQ(f.copies("Ball"), 0);
    EXPECT_FALSE(PlayFixture::shown(c.LevelFailedPanel));
}

// Early completion: requirements met and three gems, or no move left. While invincible neither
// budget runs out, so collecting every gem of a stage with fewer than three also completes, when
// that gem comes in or, if it already has, as soon as invincibility starts.
TEST(Contact, EarlyCompletionNeedsThreeGemsOrNoMovesLeft) {
    struct Case {
        const char* name;
        int gemGoal;
        const char* stage;  // the points G1 and G2, and none, two or four gems D1...
        std::vector<std::string> hits;
        int movesLeft;
        bool completed;
        bool invincible = false;       // from the start
        bool invincibleAfter = false;  // "InvincibilityBall" pressed after the hits
    };
    // Most rows have a neighbour that differs in little. With a goal of one gem and 3 moves left,
    // two gems of four go on and the third completes. GemGoalUnmetGoesOn has both three gems and
    // no moves left, yet 3 is below its goal of 4, so the requirements come first.
    // EveryGemOfTwoWithMovesLeftGoesOn completes only once invincibility is added, either before
    // the hits or after them.
    const Case cases[] = {
        {"TwoGemsAndMovesLeftGoesOn", 1, "rules/TwoPointsFourGems", {"G1", "G2", "D1", "D2"}, 3, false},
        {"PointsMissingGoesOn", 0, "rules/TwoPointsFourGems", {"G1", "D1", "D2", "D3"}, 3, false},
        {"ThirdGemCompletes", 1, "rules/TwoPointsFourGems", {"G1", "G2", "D1", "D2", "D3"}, 3, true},
        {"LastPointWithNoMovesCompletes", 0, "rules/TwoPointsFourGems", {"D1", "G1", "G2"}, 0, true},
        {"GemGoalUnmetGoesOn", 4, "rules/TwoPointsFourGems", {"G1", "G2", "D1", "D2", "D3"}, 0, false},
        {"EveryGemOfTwoWithMovesLeftGoesOn", 1, "rules/TwoPointsTwoGems", {"G1", "G2", "D1", "D2"}, 3, false},
        {"InvincibleWithGemsLeftGoesOn", 0, "rules/TwoPointsFourGems", {"G1", "G2"}, 3, false, true},
        {"InvincibleThirdGemCompletes",
         1,
         "rules/TwoPointsFourGems",
         {"G1", "G2", "D1", "D2", "D3"},
         3,
         true,
         true},
        {"InvincibleEveryGemOfTwoCompletes",
         1,
         "rules/TwoPointsTwoGems",
         {"G1", "D1", "G2", "D2"},
         3,
         true,
         true},
        {"InvincibleNoGemsCompletes", 0, "rules/TwoPoints", {"G1", "G2"}, 3, true, true},
        {"InvincibilityAfterEveryGemCompletes",
         1,
         "rules/TwoPointsTwoGems",
         {"G1", "G2", "D1", "D2"},
         3,
         true,
         false,
         true},
        {"InvincibilityWithGemsLeftGoesOn",
         1,
         "rules/TwoPointsFourGems",
         {"G1", "G2", "D1"},
         3,
         false,
         false,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{5, withSettings(fixtureStage(k.stage),
                                        R"("MinNumOfDaimondsToGet": )" + std::to_string(k.gemGoal))}});
        // Stored before the level opens, for the rows that press "InvincibilityBall".
        f.prefs().writeInt(keys::kInvincibility, 1);
        f.open(5);
        Controller& c = f.c();
        // Enough balls in flight that the last-ball rule stays out of it.
        c.moves = k.movesLeft;
        // A row has at most five hits, each ending one ball, so the count falls no lower than 5
        // and none of these balls is the last.
        c.DestroyedBalls = 10;
        if (k.invincible) c.OnButtonClick("InvincibilityBall");
        for (const auto& name : k.hits) {
            // A fresh ball for each hit, since collecting something uses the ball up. The frame
            // then clears both away before the next one.
            PlayFixture::touch(f.ball(), f.part(name));
            f.h().frame();
        }
        // Pressed with no contact to follow, so a completion here can only come from a check made
        // by the button press.
        if (k.invincibleAfter) c.OnButtonClick("InvincibilityBall");
        EXPECT_EQ(PlayFixture::shown(c.LevelCompletePanel), k.completed);
        EXPECT_FALSE(PlayFixture::shown(c.LevelFailedPanel));
    }
}

// The last ball in flight decides once the moves are spent.
TEST(Contact, TheLastBallDecidesOnContactAndOnTimeOut) {
    struct Case {
        const char* name;
        int ballsInFlight;  // DestroyedBalls when the ball ends
        bool goalsMet;
        bool byTimeOut;
        const char* hit;  // contact, when not by time-out
        bool completed, failed;
    };
    const Case cases[] = {
        {"LastInTrapUnmetFails", 1, false, false, "T1", false, true},
        {"LastInTrapMetCompletes", 1, true, false, "T1", true, false},
        {"NotLastInTrapWaits", 2, false, false, "T1", false, false},
        {"LastArmingFails", 1, false, false, "OP1", false, true},
        {"LastTimesOutUnmetFails", 1, false, true, "", false, true},
        {"LastTimesOutMetCompletes", 1, true, true, "", true, false},
        {"NotLastTimesOutWaits", 2, false, true, "", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{5, withSettings(kContact, R"("TotalNumberOfMoves": 3)")}});
        f.open(5);
        Controller& c = f.c();
        // Created before the counters are set, so anything its launch does to them is overwritten.
        ShootBall& ball = f.ball();
        c.moves = 0;
        c.DestroyedBalls = k.ballsInFlight;
        if (k.goalsMet) {
            c.collectedGreenPoints = c.totalGreenPoints;
            c.collectedDiamonds = c.minNumOfDiamondsToGet;
        }
        if (k.byTimeOut) {
            // The two runs stop just before and just after the end of the ball's lifetime, so both
            // an early and a late time-out are caught.
            f.h().run(ShootBall::kLifetimeSeconds - 0.1);
            EXPECT_EQ(f.copies("Ball"), 1);
            EXPECT_FALSE(PlayFixture::shown(c.LevelFailedPanel));
            f.h().run(0.2);
            EXPECT_EQ(f.copies("Ball"), 0);
            EXPECT_EQ(f.copies("BallBreakEffect"), 1);
        } else {
            PlayFixture::touch(ball, f.part(k.hit));
            f.h().frame();
        }
        // One ball takes one off the count, whether it ended by contact or by time-out. Taking off
        // two would let a ball end the level while another is still flying.
        EXPECT_EQ(c.DestroyedBalls, k.ballsInFlight - 1);
        EXPECT_EQ(PlayFixture::shown(c.LevelCompletePanel), k.completed);
        EXPECT_EQ(PlayFixture::shown(c.LevelFailedPanel), k.failed);
    }
}

TEST(Contact, ABallThatTouchesNothingIsRetiredAfterTenSecondsWhereItIs) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    Controller& c = f.c();
    const Vec2 at = f.ball({120, -300}).object().localPosition();  // held still
    // Plain numbers on purpose of the check: 9.9 and then 10.1 seconds in total fix the lifetime
    // at about ten seconds, so a change of ShootBall::kLifetimeSeconds shows up here.
    f.h().run(9.9);
    EXPECT_EQ(f.copies("Ball"), 1);
    f.h().run(0.2);
    EXPECT_EQ(f.copies("Ball"), 0);
    // Timing out costs a ball just as a contact with a target does: 10 becomes 9 in both counters.
    EXPECT_EQ(c.ballsLeft, 9);
    EXPECT_EQ(c.DestroyedBalls, 9);
    // The break effect plays where the ball was.
    SceneObject* effect = PlayFixture::findBelow(c.StageParent.get(), "BallBreakEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->localPosition().x, at.x, 1e-3);
    EXPECT_NEAR(effect->localPosition().y, at.y, 1e-3);
}

TEST(Contact, APausedGameDoesNotRetireBalls) {
    PlayFixture f({{5, kContact}});
    f.open(5);
    f.ball();
    f.c().OnButtonClick("Pause");
    // Three times the lifetime passes while paused, and the ball must still be there.
    f.h().run(30);
    EXPECT_EQ(f.copies("Ball"), 1);
    f.c().OnButtonClick("Resume");
    // Running one full lifetime after the resume is enough to retire the ball, so the paused time
    // does not delay it further.
    f.h().run(ShootBall::kLifetimeSeconds);
    EXPECT_EQ(f.copies("Ball"), 0);
}

TEST(Contact, TheLaunchSpeedsTheOrbitUpAtMostFiveTimes) {
    PlayFixture f(
        {{5, withSettings(fixtureStage("rules/Point"),
                          R"("TotalNumberOfMoves": 10, "RotatingBallSpeed": 10, "BallShootingSpeed": 2)")}});
    f.open(5);
    Controller& c = f.c();
    c.increaseRotatingSpeed = true;
    // A factor, not a step: a start speed of 10 becomes 15 after the first launch, then 22.5, and
    // 10 * 1.5^5 = 75.9375 after the fifth. The sixth and seventh launches leave it there.
    c.increamentRotationSpeed = 1.5f;
    std::vector<float> speeds;
    for (int i = 0; i < 7; ++i) {
        f.ball({0, -400});
        speeds.push_back(c.rotatingBallSpeed);
    }
    const std::vector<float> expected = {15, 22.5f, 33.75f, 50.625f, 75.9375f, 75.9375f, 75.9375f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(speeds[i], expected[i]) << i;
    // Counts the increases made, not the launches, so it stays at 5 after seven balls.
    EXPECT_EQ(c.rotationSpeedDone, 5);
}

TEST(Contact, TheBallLeavesTowardsTheCentreFasterFromFurtherOut) {
    PlayFixture f({{5, withSettings(fixtureStage("rules/Point"),
                                    R"("TotalNumberOfMoves": 10, "BallShootingSpeed": 2)")}});
    f.open(5);
    ShootBall& near = f.ball({0, -100}, true);
    ShootBall& far = f.ball({300, 0}, true);
    // The launch velocity is the way to the centre times the shooting speed of 2: from (0, -100)
    // it is (0, 200), and from (300, 0) it is (-600, 0). Three times the distance gives three
    // times the speed. No frame has run, so these are the values set at launch.
    EXPECT_EQ(near.object().get<Body>()->velocity(), (Vec2{0, 200}));
    EXPECT_EQ(far.object().get<Body>()->velocity(), (Vec2{-600, 0}));
}

}  // namespace
}  // namespace spin
