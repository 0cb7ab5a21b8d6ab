// The play scene's buttons: pause and shop with the time scale, leaving and restarting with
// the retry count, the gem shop's prices and limits, invincibility, sound, hints, the star
// requirements, the tutorial steps, the store page and the rewarded video.
#include <gtest/gtest.h>

#include <string>

#include "platform/Animator.hpp"
#include "platform/ui/Group.hpp"
#include "tests/support/AdsHelpers.hpp"
#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;

// A point and a gem; 5 moves, 30 seconds, a shot delay of 0.2 s.
const std::string kStage = fixtureStage("rules/Commands");

// Pause and shop are checked through the runtime's time scale: 0 while the game stands still, 1
// while it runs.
float timeScale(PlayFixture& f) { return f.rt().time().timeScale(); }

// Commands are matched by their exact text: a lower-case letter, an empty name or a trailing space
// is enough to miss. The click count stays as it was, so the sound cannot be played before the
// name is recognised.
TEST(Commands, UnknownNamesDoNothingNotEvenClick) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    const size_t clicks = f.plays("click.wav");
    f.c().OnButtonClick("pause");
    f.c().OnButtonClick("");
    f.c().OnButtonClick("Pause ");
    EXPECT_EQ(f.plays("click.wav"), clicks);
    EXPECT_FALSE(f.c().isGamePaused);
}

TEST(Commands, ClickSoundPlaysForTheCommandsThatClickFirst) {
    // The flag says whether a press clicks in a freshly opened level with no gems written to the
    // store. "RetryWithGems" clicks even when it is refused, while the two 150-gem purchases stay
    // silent here and click when they go through, as the tests of buying and skipping below show.
    const std::pair<const char*, bool> cases[] = {
        {"Pause", true},
        {"Resume", true},
        {"Shop", true},
        {"BackShop", true},
        {"StarReq", true},
        {"StarReqBack", true},
        {"DoubleBtn", true},
        {"SpeedBtn", true},
        {"TutorialOkay", true},
        {"RetryWithGems", true},
        {"RewardedAd", false},
        {"SoundOff", false},
        {"InvincibilityBall", false},
        {"RateApp", false},
        {"BuyInvincibilityWithGems", false},
        {"SkipLevelWithGems", false},
    };
    for (auto [name, clicks] : cases) {
        SCOPED_TRACE(name);
        // A new fixture for each name keeps one command's effects, such as a pause or an open
        // shop, from changing what the next one does.
        PlayFixture f({{4, kStage}});
        f.open(4);
        const size_t before = f.plays("click.wav");
        f.c().OnButtonClick(name);
        EXPECT_EQ(f.plays("click.wav") - before, clicks ? 1u : 0u);
    }
}

// Closing the shop puts back the state from before it opened. After "Pause" the time scale stays
// at 0 through "Shop" and "BackShop", and "Resume" is what sets it to 1.
TEST(Commands, PauseShopAndBackShopKeepTheGameStillUntilResume) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    c.OnButtonClick("Pause");
    EXPECT_EQ(timeScale(f), 0.0f);
    c.OnButtonClick("Shop");
    EXPECT_TRUE(PlayFixture::shown(c.ShopPanel));
    EXPECT_FALSE(PlayFixture::shown(c.GamePlayBtns));
    c.OnButtonClick("BackShop");
    EXPECT_FALSE(PlayFixture::shown(c.ShopPanel));
    EXPECT_EQ(timeScale(f), 0.0f);
    c.OnButtonClick("Resume");
    EXPECT_EQ(timeScale(f), 1.0f);

    // This time the game is running when the shop opens, so the shop itself stops time and
    // "BackShop" starts it again without a "Resume".
    c.OnButtonClick("Shop");
    EXPECT_EQ(timeScale(f), 0.0f);
    c.OnButtonClick("BackShop");
    EXPECT_EQ(timeScale(f), 1.0f);
    EXPECT_TRUE(PlayFixture::shown(c.GamePlayBtns));
}

TEST(Commands, TheShopShowsTheRewardedVideoButtonWhileOneIsAvailable) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    // The scene's manager made its video on its first frame; this one is gone.
    ADManager& ads = f.ads();
    // With no video held, the shop must open with its button hidden; otherwise the later checks
    // could not tell that the watcher turned it on.
    ads.rewardedAd.reset();
    c.OnButtonClick("Shop");
    EXPECT_FALSE(c.rewardedVideoADBtn->object().activeSelf());
    ads.RequestRewardBasedVideo();
    // Asked once a second of real time, while the game stands still.
    f.h().run(0.5);
    // Half a second after the request the first check is still to come, so the button is hidden.
    // The next 0.6 s bring the total to 1.1 s, past the one-second mark, and it appears.
    EXPECT_FALSE(c.rewardedVideoADBtn->object().activeSelf());
    f.h().run(0.6);
    EXPECT_TRUE(c.rewardedVideoADBtn->object().activeSelf());
    c.OnButtonClick("BackShop");
    // The video goes away after the shop has closed. Two seconds would be enough for a running
    // watcher to notice and hide the button, so a button whose own flag is still on means that
    // nobody is asking any more. The flag is the button's own and says nothing of the closed panel
    // round it.
    ads.rewardedAd.reset();
    f.h().run(2.0);
    EXPECT_TRUE(c.rewardedVideoADBtn->object().activeSelf()) << "the watcher stopped with the shop";

    f.h().run(1.0);  // a video again, loaded
    ads.RequestRewardBasedVideo();
    f.h().run(1.0);
    // The shop is closed at this point: the command goes by its name and does not need its button
    // to be on screen.
    c.OnButtonClick("RewardedAd");
    f.h().frame();
    EXPECT_NE(test::advertOnScreen(f.rt(), "RewardedVideo"), nullptr);
}

// Destroying the manager's object leaves the controller without adverts. The shop must still open,
// its watcher must get past a one-second check, and the advert command must leave the controller
// able to handle "Pause" afterwards.
TEST(Commands, WithoutAnAdManagerTheAdvertCommandsDoNothing) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    f.rt().destroy(&f.ads().object());
    f.h().frame();
    c.OnButtonClick("Shop");
    // Longer than the watcher's one-second interval, so at least one check falls in a scene that
    // has no manager.
    f.h().run(1.5);
    EXPECT_FALSE(c.rewardedVideoADBtn->object().activeSelf());
    c.OnButtonClick("RewardedAd");
    c.OnButtonClick("Pause");
    EXPECT_TRUE(c.isGamePaused);
}

// The purchase adds to the balance, 10 + 35 = 45, and rewrites both sets of labels within the
// call: no frame runs between the purchase and the checks.
TEST(Commands, ARewardedVideosGemsReachEveryLabelAtOnce) {
    PlayFixture f({{4, kStage}});
    f.prefs().writeInt(keys::kGems, 10);
    f.open(4);
    Controller& c = f.c();
    c.OnButtonClick("Shop");
    c.BuyGemsWithRealMoney(35);
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 45);
    for (auto& l : c.gemsText) EXPECT_EQ(f.text(l), "45");
    for (auto& l : c.currentCoinTexts) EXPECT_EQ(f.text(l), "45");
}

TEST(Commands, LeavingAndRestartingLoadTheRightSceneAndKeepTheRightRetries) {
    // The field retries is what the store holds when the level opens; the fields from scene
    // onwards are what must be found one frame after the command. The two home flags tell the main
    // menu which mode was left, and a tutorial sets neither.
    struct Case {
        const char* name;
        const char* command;
        bool tutorial;
        bool normalMode;
        int retries;
        const char* scene;
        int currentLevel;
        int extraPurchase;
        bool normalHome, timeHome;
        int tutorialRestart;
    };
    // Leaving and the next stage bring a stored count of 2 or 1 down to 0, while a restart keeps
    // its 2. In the tutorial all three commands end in the main menu, and the restart is told
    // apart by its stored mark of 1.
    const Case cases[] = {
        {"HomeFromNormal", "BackHome", false, true, 2, "MainMenu", 4, 0, true, false, 0},
        {"HomeFromTime", "BackHome", false, false, 1, "MainMenu", 4, 0, false, true, 0},
        {"HomeFromTutorial", "BackHome", true, true, 0, "MainMenu", 4, 0, false, false, 0},
        {"NextStage", "NextStage", false, true, 2, "GamePlay", 5, 0, false, false, 0},
        {"NextFromTutorial", "NextStage", true, true, 0, "MainMenu", 4, 0, false, false, 0},
        {"RestartKeepsRetries", "Restart", false, true, 2, "GamePlay", 4, 2, false, false, 0},
        {"RestartWithoutRetries", "Restart", false, true, 0, "GamePlay", 4, 0, false, false, 0},
        {"RestartTutorial", "Restart", true, true, 0, "MainMenu", 4, 0, false, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Stage 5 is there for "NextStage", which moves from level 4 to 5 and loads the play scene
        // again.
        PlayFixture f({{1, kStage}, {4, kStage}, {5, kStage}});
        f.prefs().writeInt(keys::kGameOverExtraPurchase, k.retries);
        f.open(4, k.normalMode, k.tutorial);
        // "Restart" must write what it holds, not what the store holds; leaving and the next
        // stage must clear what the store holds.
        if (std::string(k.command) == "Restart") {
            // In RestartKeepsRetries the level opens with 2 and the store is then set to 0, so the
            // 2 found afterwards can only have come from the count the controller held. With no
            // retries the key is removed altogether, and an absent key reads as 0.
            f.prefs().writeInt(keys::kGameOverExtraPurchase, 0);
            if (k.retries == 0) f.prefs().remove(keys::kGameOverExtraPurchase);
        }
        // Pausing first puts the time scale at 0, so that the check after a restart shows it being
        // set back to 1. A scene loaded with the scale still at 0 would stand still.
        f.c().OnButtonClick("Pause");
        f.c().OnButtonClick(k.command);
        f.h().frame();
        EXPECT_EQ(f.activeScene(), k.scene);
        EXPECT_EQ(f.prefs().readInt(keys::kCurrentLevel), k.currentLevel);
        EXPECT_EQ(f.prefs().readInt(keys::kGameOverExtraPurchase), k.extraPurchase);
        // These flags are static and outlive a scene. HomeFromTime follows HomeFromNormal and
        // expects the normal flag to be false, so a value left from one case must not reach the
        // next.
        EXPECT_EQ(MainMenuManager::normalModeHomePressed, k.normalHome);
        EXPECT_EQ(MainMenuManager::timeModeHomePressed, k.timeHome);
        EXPECT_EQ(f.prefs().readInt(keys::kTutorialRestart), k.tutorialRestart);
        if (std::string(k.command) == "Restart") {
            EXPECT_EQ(timeScale(f), 1.0f);
        }
    }
}

// The check asks whether the key exists, because reading it could not tell a missing key from a
// stored 0.
TEST(Commands, RestartWithoutRetriesWritesNothing) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    f.c().OnButtonClick("Restart");
    EXPECT_FALSE(f.prefs().exists(keys::kGameOverExtraPurchase));
}

TEST(Commands, RestartOfTheTutorialIsLogged) {
    PlayFixture f({{1, kStage}});
    f.open(1, true, true);
    f.c().OnButtonClick("Restart");
    EXPECT_EQ(f.logged("RESTART TUTORIAL FROM GAME"), 1);
}

// The balance goes 100, 80, 60 and then stays. Each accepted press takes the gems, stores the new
// count and updates the labels before the command returns.
TEST(Commands, RetriesCostTwentyGemsAndStopAtTwo) {
    PlayFixture f({{4, kStage}});
    f.prefs().writeInt(keys::kGems, 100);
    f.open(4);
    Controller& c = f.c();
    c.LevelFailed();
    Text* count = c.retrySection->child(2)->get<Text>();
    const size_t clicks = f.plays("click.wav");

    c.OnButtonClick("RetryWithGems");
    EXPECT_EQ(count->text(), "(1/2)");
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 80);
    EXPECT_EQ(f.prefs().readInt(keys::kGameOverExtraPurchase), 1);
    {
        // Stored within the command: a crash right after keeps the bought retry.
        test::Harness other({.dataFolder = f.h().dataFolder()});
        EXPECT_EQ(other.runtime().prefs().readInt(keys::kGameOverExtraPurchase), 1);
    }
    c.OnButtonClick("RetryWithGems");
    EXPECT_EQ(count->text(), "(2/2)");
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 60);
    // 60 gems would pay for a third retry, so it is the limit of two that refuses it and not the
    // price.
    c.OnButtonClick("RetryWithGems");
    EXPECT_EQ(count->text(), "(2/2)");
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 60);
    EXPECT_EQ(f.prefs().readInt(keys::kGameOverExtraPurchase), 2);
    EXPECT_EQ(f.plays("click.wav") - clicks, 3u);  // the refused third only clicks
    EXPECT_EQ(f.text(c.gemsText[0]), "60");

    // The retries reach the next start of the level.
    c.OnButtonClick("Restart");
    // The restart replaces the scene, and the reference c belongs to the controller of the old
    // one. From here on the controller is asked for afresh through f.c().
    f.h().frames(2);
    EXPECT_EQ(f.c().retryDone, 2);
    // Each retry is worth one move and five seconds: 5 + 2 = 7 moves and 30 + 2 * 5 = 40 seconds.
    // Both budgets grow, although the level is played in normal mode.
    EXPECT_EQ(f.c().moves, 7);
    EXPECT_FLOAT_EQ(f.c().TotalTime, 40.0f);
}

// Each price is tried at the exact balance and at one gem less. An equal balance buys and ends at
// 0; one less is refused and nothing is taken. The label must agree with the store in both cases.
TEST(Commands, PricesAreCheckedAgainstTheBalance) {
    struct Case {
        const char* name;
        const char* command;
        int gems;
        int gemsAfter;
    };
    const Case cases[] = {
        {"InvincibilityAt150", "BuyInvincibilityWithGems", 150, 0},
        {"InvincibilityAt149", "BuyInvincibilityWithGems", 149, 149},
        {"SkipAt150", "SkipLevelWithGems", 150, 0},
        {"SkipAt149", "SkipLevelWithGems", 149, 149},
        {"RetryAt20", "RetryWithGems", 20, 0},
        {"RetryAt19", "RetryWithGems", 19, 19},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{4, kStage}});
        f.prefs().writeInt(keys::kGems, k.gems);
        // Level 4 counts as unpassed at a progress of 3. With a progress of 4 the skip would be
        // refused whatever the balance, and SkipAt150 would say nothing about the price.
        f.prefs().writeInt(keys::kLevels, 3);
        f.open(4);
        f.c().OnButtonClick(k.command);
        EXPECT_EQ(f.prefs().readInt(keys::kGems), k.gemsAfter);
        EXPECT_EQ(f.text(f.c().gemsText[0]), std::to_string(k.gemsAfter));
    }
}

// A purchase costs 150 of the 400 gems, leaving 250, and adds one charge to the counter of the
// mode in play; the other mode's counter must not move. The button comes back usable unless
// invincibility is already running.
TEST(Commands, BuyingInvincibilityAddsAChargeOfTheModeAndUpdatesTheButton) {
    struct Case {
        const char* name;
        bool normalMode;
        bool running;
        int chargesBefore, chargesAfter;
        bool usable;
        const char* face;
    };
    // A stored -3 is taken as 0 before the charge is added, which gives 1; plain addition would
    // give -2 and leave the player without the charge just paid for.
    const Case cases[] = {
        {"NormalIdle", true, false, 0, 1, true, "InvincibilityBallSprite"},
        {"TimeIdle", false, false, 2, 3, true, "InvincibilityTimeSprite"},
        {"NormalRunning", true, true, 0, 1, false, "InvincNoBallSprite"},
        // A count the game cannot have written reads as none.
        {"NegativeReadsAsNone", true, false, -3, 1, true, "InvincibilityBallSprite"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{4, kStage}});
        f.prefs().writeInt(keys::kGems, 400);
        const std::string_view key = k.normalMode ? keys::kInvincibility : keys::kInvincibilityTime;
        const std::string_view other = k.normalMode ? keys::kInvincibilityTime : keys::kInvincibility;
        f.prefs().writeInt(key, k.chargesBefore);
        f.prefs().writeInt(other, 0);
        f.open(4, k.normalMode);
        Controller& c = f.c();
        // Set directly, so that invincibility is running without a charge having been spent and
        // chargesBefore still holds.
        c.invincibilityCheck = k.running;
        const size_t clicks = f.plays("click.wav");
        c.OnButtonClick("BuyInvincibilityWithGems");
        EXPECT_EQ(f.plays("click.wav") - clicks, 1u);
        EXPECT_EQ(f.prefs().readInt(keys::kGems), 250);
        EXPECT_EQ(f.prefs().readInt(key), k.chargesAfter);
        EXPECT_EQ(f.prefs().readInt(other), 0);
        EXPECT_EQ(c.InvincibilityBtn->interactable, k.usable);
        EXPECT_EQ(c.InvincibilityBtn->object().get<Image>()->sprite, f.sprite(k.face));
        EXPECT_EQ(f.text(c.invincibilityText), std::to_string(k.chargesAfter));
    }
}

// A skip goes through when the level is not passed yet, is not the last one and is not played as
// the tutorial. A refused skip makes no sound and leaves gems, progress, current level and record
// alone.
TEST(Commands, SkippingNeedsAnUnpassedLevelOutsideTheTutorial) {
    struct Case {
        const char* name;
        bool tutorial;
        bool normalMode;
        int progress;
        bool skipped;
        int levelCount = 20;
    };
    // The level is 4 in each case. A progress of 3 or 2 leaves it unpassed, and 4 means it is
    // passed. The progress goes up by one and does not jump to the level skipped: UnpassedTime
    // goes from 2 to 3.
    const Case cases[] = {
        {"UnpassedNormal", false, true, 3, true},
        {"UnpassedTime", false, false, 2, true},
        {"AlreadyPassed", false, true, 4, false},
        {"Tutorial", true, true, 0, false},
        // The last stage has no next one to skip to.
        {"LastStage", false, true, 3, false, 4},
        {"LastStageTime", false, false, 3, false, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::PlayOptions options;
        // With 4 stages, level 4 is the last. LastStage has the same progress as UnpassedNormal,
        // so the stage count alone makes the difference between them.
        options.maxLevels = k.levelCount;
        PlayFixture f({{1, kStage}, {4, kStage}}, options);
        f.prefs().writeInt(keys::kGems, 200);
        const std::string_view progress = k.normalMode ? keys::kLevels : keys::kCountDownLevels;
        f.prefs().writeInt(progress, k.progress);
        f.open(4, k.normalMode, k.tutorial);
        Controller& c = f.c();
        // Read before the skip, which moves the stored current level on to 5: the record belongs
        // to the level being skipped. Records are numbered from 0, hence the stageNum - 1 below.
        const int stageNum = c.stageNum;
        // Two gems so far: the record keeps the gems of the attempt, not a star count.
        c.collectedDiamonds = 2;
        const size_t clicks = f.plays("click.wav");
        c.OnButtonClick("SkipLevelWithGems");
        EXPECT_EQ(f.plays("click.wav") - clicks, k.skipped ? 1u : 0u);
        // 200 gems less the price of 150 leave 50.
        EXPECT_EQ(f.prefs().readInt(keys::kGems), k.skipped ? 50 : 200);
        EXPECT_EQ(f.prefs().readInt(progress), k.progress + (k.skipped ? 1 : 0));
        EXPECT_EQ(f.prefs().readInt(keys::kCurrentLevel), 4 + (k.skipped ? 1 : 0));
        const std::string record =
            std::string(k.normalMode ? keys::kNormalModeRecordPrefix : keys::kTimeModeRecordPrefix) +
            std::to_string(stageNum - 1);
        EXPECT_EQ(f.prefs().exists(record), k.skipped);
        if (k.skipped) {
            EXPECT_EQ(f.prefs().readInt(record), 2);
        }
        // The level in play goes on.
        EXPECT_EQ(f.activeScene(), "GamePlay");
        EXPECT_TRUE(c.canShoot);
    }
}

// In both modes the press takes one charge, from the counter of that mode, and hides moves and
// time alike. What differs is the effect shown: a visual under the invincibility parent in normal
// mode, a clock effect beside the time display in time mode.
TEST(Commands, InvincibilityUsesAChargeHidesTheBudgetAndShakes) {
    for (bool normalMode : {true, false}) {
        SCOPED_TRACE(normalMode ? "normal" : "time");
        PlayFixture f({{4, kStage}});
        const std::string_view key = normalMode ? keys::kInvincibility : keys::kInvincibilityTime;
        f.prefs().writeInt(key, 2);
        f.open(4, normalMode);
        Controller& c = f.c();
        const size_t sounds = f.plays("invincibility.wav");
        c.OnButtonClick("InvincibilityBall");
        EXPECT_TRUE(c.invincibilityCheck);
        EXPECT_FALSE(PlayFixture::shown(c.TotalTimeParent));
        EXPECT_FALSE(PlayFixture::shown(c.movesParent));
        EXPECT_EQ(f.plays("invincibility.wav") - sounds, 1u);
        // The animator sits on the parent of the controller's object, and its state has changed
        // before any frame has run.
        EXPECT_EQ(c.object().parent()->get<Animator>()->currentState(), "CameraFakeShakeEffect");
        EXPECT_EQ(f.prefs().readInt(key), 1);
        EXPECT_EQ(f.text(c.invincibilityText), "1");
        // One charge is left, so the button stays usable while invincibility runs. The second
        // press further down is therefore refused with both a charge and a usable button at hand.
        EXPECT_TRUE(c.InvincibilityBtn->interactable);
        if (normalMode) {
            SceneObject* visual = c.invincibilityParent->child(0);
            ASSERT_NE(visual, nullptr);
            EXPECT_EQ(visual->localScale(), (Vec2{67.656f, 67.656f}));
            EXPECT_EQ(visual->localPosition(), Vec2{});
        } else {
            SceneObject* effect = PlayFixture::findBelow(c.TotalTimeParent->parent(), "ClockEffect");
            ASSERT_NE(effect, nullptr);
            // The effect must be a sibling of the time display, not a child: the display has just
            // been hidden and would hide its children with it.
            EXPECT_EQ(effect->parent(), c.TotalTimeParent->parent());
            EXPECT_EQ(effect->localScale(), (Vec2{50, 50}));
            // The ball sprite is looked at after a frame has passed, when its handle must read as
            // null.
            f.h().frame();
            EXPECT_EQ(c.TotalTimeBallSprite.get(), nullptr);
        }

        // A second press does nothing.
        c.OnButtonClick("InvincibilityBall");
        EXPECT_EQ(f.prefs().readInt(key), 1);
        EXPECT_EQ(f.plays("invincibility.wav") - sounds, 1u);
    }
}

// Going from 1 to 0 turns the button off, whereas going from 2 to 1 in the test above leaves it
// on.
TEST(Commands, TheLastChargeMakesTheButtonUnusable) {
    PlayFixture f({{4, kStage}});
    f.prefs().writeInt(keys::kInvincibility, 1);
    f.open(4);
    f.c().OnButtonClick("InvincibilityBall");
    EXPECT_EQ(f.prefs().readInt(keys::kInvincibility), 0);
    EXPECT_FALSE(f.c().InvincibilityBtn->interactable);
}

// The 0 is written out so that the test does not depend on what a new store starts with.
TEST(Commands, InvincibilityWithoutAChargeIsRefusedOutsideTheTutorial) {
    PlayFixture f({{4, kStage}});
    f.prefs().writeInt(keys::kInvincibility, 0);
    f.open(4);
    f.c().OnButtonClick("InvincibilityBall");
    EXPECT_FALSE(f.c().invincibilityCheck);
    EXPECT_EQ(f.prefs().readInt(keys::kInvincibility), 0);
}

// The same empty counter as in the test above, but here the press works, and the count stays at 0
// and does not fall to -1.
TEST(Commands, InvincibilityInTheTutorialIsFree) {
    PlayFixture f({{1, kStage}});
    f.prefs().writeInt(keys::kInvincibility, 0);
    f.open(1, true, true);
    f.c().OnButtonClick("InvincibilityBall");
    EXPECT_TRUE(f.c().invincibilityCheck);
    EXPECT_EQ(f.prefs().readInt(keys::kInvincibility), 0);
}

TEST(Commands, SoundButtonsSwitchFacesSettingAndManager) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    // The command is named after the button that shows while the sound is on, so "SoundOn" turns
    // the sound off and "SoundOff" turns it on again. Setting, manager object and button faces
    // have to change together.
    c.OnButtonClick("SoundOn");
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 0);
    EXPECT_FALSE(f.sound().object().activeSelf());
    // The two lists are paired by index: where one face shows, the other is hidden. The loop runs
    // over the length of SoundOn, so SoundOff must have at least as many entries.
    for (size_t i = 0; i < c.SoundOn.size(); ++i) {
        EXPECT_FALSE(PlayFixture::shown(c.SoundOn[i]));
        EXPECT_TRUE(PlayFixture::shown(c.SoundOff[i]));
    }
    c.OnButtonClick("SoundOff");
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 1);
    EXPECT_TRUE(f.sound().object().activeSelf());
    for (size_t i = 0; i < c.SoundOn.size(); ++i) {
        EXPECT_TRUE(PlayFixture::shown(c.SoundOn[i]));
        EXPECT_FALSE(PlayFixture::shown(c.SoundOff[i]));
    }
}

TEST(Commands, HintBadgesSwapTheirTextsAndRestartTheTimer) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    c.OnButtonClick("DoubleBtn");
    EXPECT_TRUE(PlayFixture::shown(c.stage51NormalModeInstText));
    // The handle is kept to tell a timer that runs on from one that was started anew: an equal
    // handle means the same routine.
    const RoutineHandle first = c.textDisabler;
    f.h().run(3);
    // Already showing: only the speed text goes, the timer runs on.
    c.OnButtonClick("DoubleBtn");
    EXPECT_EQ(c.textDisabler, first);
    // Another badge swaps the text and replaces the timer. The old routine has to be stopped: it
    // already has 3 seconds behind it and could hide the new text early. The new one lasts 6
    // seconds: the text still shows at 5.9 and is gone at 6.1.
    c.OnButtonClick("SpeedBtn");
    EXPECT_FALSE(PlayFixture::shown(c.stage51NormalModeInstText));
    EXPECT_TRUE(PlayFixture::shown(c.stage101InstructionsText));
    EXPECT_NE(c.textDisabler, first);
    EXPECT_FALSE(c.isRoutineRunning(first));
    f.h().run(5.9);
    EXPECT_TRUE(PlayFixture::shown(c.stage101InstructionsText));
    f.h().run(0.2);
    EXPECT_FALSE(PlayFixture::shown(c.stage101InstructionsText));

    // Switched on by hand, so that the double badge finds this text showing. It must be hidden
    // when the stage 51 text comes up.
    c.stage52NormalModeInsText->setActive(true);
    c.OnButtonClick("DoubleBtn");
    EXPECT_FALSE(PlayFixture::shown(c.stage52NormalModeInsText));
    EXPECT_TRUE(PlayFixture::shown(c.stage51NormalModeInstText));
}

// Both ways the overlay is up from the moment of the press. Going out, the requirements panel
// waits until the result panel has faded to 0; coming back, it goes at once, and the overlay stays
// until the result panel is at 1 again. The waits of 0.55 seconds outlast each fade.
TEST(Commands, StarRequirementsFadeTheResultPanelOutAndBack) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    Controller& c = f.c();
    c.LevelCompleted();
    Group* group = c.LevelCompletePanel->get<Group>();
    c.OnButtonClick("StarReq");
    EXPECT_TRUE(PlayFixture::shown(c.overlay));
    EXPECT_FALSE(PlayFixture::shown(c.starsReqPanel));
    f.h().run(0.55);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(PlayFixture::shown(c.starsReqPanel));

    c.OnButtonClick("StarReqBack");
    EXPECT_FALSE(PlayFixture::shown(c.starsReqPanel));
    EXPECT_TRUE(PlayFixture::shown(c.overlay));
    f.h().run(0.55);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(PlayFixture::shown(c.overlay));
}

TEST(Commands, TutorialStepsShowTheirElementsInOrder) {
    PlayFixture f({{1, kStage}});
    f.open(1, true, true);
    Controller& c = f.c();
    // Lists the active children in sibling order, which is the order they are drawn in, so one
    // string checks both what shows and what lies over what. Each name is followed by a space, the
    // last one too.
    auto shownNames = [&] {
        std::string s;
        for (int i = 0; i < c.tutorialPanelParent->childCount(); ++i)
            if (c.tutorialPanelParent->child(i)->activeSelf())
                s += c.tutorialPanelParent->child(i)->name() + " ";
        return s;
    };
    // The overlay goes to position 3, then the header to 4, which moves the overlay (once
    // after the header) one place down: the header is drawn over the overlay.
    // In the scene's order (overlay, header, requirement and its text, shop button and text,
    // ability button and text, okay): the step's own elements come above the overlay, the
    // texts of the steps before stay under it.
    c.OnButtonClick("TutorialOkay");
    EXPECT_EQ(c.tutorialDummyHeaderTxt->siblingIndex(), 4);
    EXPECT_EQ(shownNames(),
              "TutorialDummyRequirementTxt TutorialOverlay TutorialDummyShopButton TutorialDummyHeaderTxt "
              "TutorialDummyShopTxt TutorialOkayButton ");
    // The second step hides the shop button and leaves its text below the overlay; the ability
    // button and its text come in above. The header moves from 4 to 6 to stay over the overlay.
    c.OnButtonClick("TutorialOkay");
    EXPECT_EQ(c.tutorialDummyHeaderTxt->siblingIndex(), 6);
    EXPECT_EQ(shownNames(),
              "TutorialDummyRequirementTxt TutorialDummyShopTxt TutorialOverlay TutorialDummyAbilityButton "
              "TutorialDummyHeaderTxt TutorialDummyAbilityTxt TutorialOkayButton ");
    // The third step clears the overlay, the header and the okay button and brings up the
    // instructions; of the earlier texts the shop's stays.
    c.OnButtonClick("TutorialOkay");
    EXPECT_EQ(shownNames(), "TutorialDummyShopTxt Instructions ");
    EXPECT_TRUE(PlayFixture::shown(c.Instructions));
    const size_t clicks = f.plays("click.wav");
    // A fourth press finds no further step: it clicks and raises the step count to 4, but the
    // panel stays as it was and the tutorial is not ended by it.
    c.OnButtonClick("TutorialOkay");
    EXPECT_EQ(shownNames(), "TutorialDummyShopTxt Instructions ");
    EXPECT_EQ(f.plays("click.wav") - clicks, 1u);
    EXPECT_EQ(c.tutorialStepPassed, 4);
    EXPECT_TRUE(c.isInTutorial);
}

TEST(Commands, RateAppOpensTheStorePage) {
    PlayFixture f({{4, kStage}});
    f.open(4);
    f.c().OnButtonClick("RateApp");
    // The identifier is taken from the device, so the expected address follows whatever the
    // application is called. The market scheme is the one Android's store app opens.
    const std::string id = f.rt().device().appIdentifier();
    EXPECT_GE(f.logged(id), 1);
    EXPECT_GE(f.logged("market://details?id=" + id), 1);
}

}  // namespace
}  // namespace spin
