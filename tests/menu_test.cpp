// The main menu on the game's own menu scene: the first frame and its defaults, the home
// flags, the level grid (locks, stars, the snap), the prices and their refusals, the shop,
// the sound buttons, the development switches, the player name and the links.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/audio/SoundManager.hpp"
#include "game/frontend/LinkButton.hpp"
#include "game/frontend/PlayerName.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"
#include "support/AdsHelpers.hpp"
#include "support/MenuFixture.hpp"
#include "support/ScriptedBackend.hpp"
#include "support/UiHelpers.hpp"

namespace spin::test {
namespace {

// Levels count from 1 and children from 0, so level 3 is child(2). The buttons sit under the first
// child of Levels; changing that hierarchy in the menu scene breaks the tests that use this
// helper.
Button* levelButton(MainMenuManager& m, int level) {
    SceneObject* b = m.Levels->child(0)->child(level - 1);
    return b ? b->get<Button>() : nullptr;
}

// Stars count from 0 and hang under the button's second child. Nothing is checked for null on the
// way, so the level and the star must exist.
float starAlpha(MainMenuManager& m, int level, int star) {
    return levelButton(m, level)->object().child(1)->child(star)->get<Image>()->color.a;
}

// The first frame ------------------------------------------------------------------------

TEST(MenuStart, AFirstEntryCreatesTheDefaultsAndAsksForALanguage) {
    // The argument is the number of stages the menu will find. The preferences start empty, which
    // is what makes this the first entry.
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    Preferences& prefs = f.prefs();
    EXPECT_EQ(prefs.readText(keys::kFirstTimeEnterToGameD), "No");
    EXPECT_TRUE(MenuFixture::shown(m.chooseStartupLanguage));
    EXPECT_EQ(prefs.readText(keys::kPlayerName), "Player1337");
    EXPECT_EQ(m.playerNameInputField->text(), "Player1337");
    EXPECT_EQ(prefs.readInt(keys::kSound), 1);
    EXPECT_TRUE(m.SoundOn->object().activeSelf());
    EXPECT_FALSE(m.SoundOff->object().activeSelf());
    EXPECT_TRUE(SoundManager::instance->object().activeSelf());
    EXPECT_EQ(prefs.readInt(keys::kInvincibility), 1);
    // A missing integer reads as 0 as well, so reading 0 would not prove that the default was
    // written; the key's existence is checked first.
    EXPECT_TRUE(prefs.exists(keys::kInvincibilityTime));
    EXPECT_EQ(prefs.readInt(keys::kInvincibilityTime), 0);
    EXPECT_FALSE(prefs.exists(keys::kTutorial)) << "the first entry leaves the tutorial key alone";
    EXPECT_EQ(m.levelCount(), 3) << "one button per shipped stage";
    EXPECT_EQ(DataPersistance::instance->MaxLevels, 3);
    EXPECT_EQ(DataPersistanceCountDown::instance->MaxLevels, 3);
    EXPECT_EQ(m.GemsText->text(), "0");
    EXPECT_EQ(m.GemsText2->text(), "0");
    // Time mode starts locked: the locked face, its caption and price, not the open caption.
    SceneObject& timeButton = m.CountDownBtn->object();
    EXPECT_EQ(timeButton.get<Image>()->sprite, m.countDownLockedSprite);
    EXPECT_TRUE(timeButton.child(0)->activeSelf());
    EXPECT_TRUE(timeButton.child(1)->activeSelf());
    EXPECT_FALSE(timeButton.child(2)->activeSelf());

    // The second entry leaves the tutorial and asks for nothing.
    prefs.writeInt(keys::kTutorial, 1);
    MainMenuManager& again = f.openMenu();
    EXPECT_EQ(prefs.readInt(keys::kTutorial), 0);
    EXPECT_FALSE(MenuFixture::shown(again.chooseStartupLanguage));
    EXPECT_TRUE(MenuFixture::shown(again.MainPanel));
}

struct RestartCase {
    const char* name;
    int value;
    int reads;  // what the menu reads it as: only a 1 asks for the panel
    bool showsHowToPlay;
    // The key's value once the menu has opened. It is 0 in each case, so the panel is not asked
    // for a second time at the next entry.
    int after;
};

class MenuTutorialRestart : public ::testing::TestWithParam<RestartCase> {};

// The first-entry key is set beforehand so that the language chooser does not come into play. A
// stored 2 is read as 0: the panel stays closed, the log says 0, and the key is reset all the
// same.
TEST_P(MenuTutorialRestart, OnlyAOneShowsHowToPlayOnce) {
    MenuFixture f(3);
    f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
    f.prefs().writeInt(keys::kTutorialRestart, GetParam().value);
    MainMenuManager& m = f.openMenu();
    EXPECT_EQ(MenuFixture::shown(m.howToPlay), GetParam().showsHowToPlay);
    EXPECT_EQ(f.prefs().readInt(keys::kTutorialRestart), GetParam().after);
    EXPECT_TRUE(f.h().logContains("TUT REST VAL " + std::to_string(GetParam().reads)));
}

INSTANTIATE_TEST_SUITE_P(Values, MenuTutorialRestart,
                         ::testing::Values(RestartCase{"One", 1, 1, true, 0},
                                           RestartCase{"Two", 2, 0, false, 0},
                                           RestartCase{"Zero", 0, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HomeCase {
    const char* name;
    bool normal, time;
    // Which grid must come up. With both flags set it is the time mode's, so that flag takes
    // precedence.
    bool opensTime;
};

class MenuHome : public ::testing::TestWithParam<HomeCase> {};

// The flags are static members set before the menu opens, as when coming back from a level. The
// menu has to clear both while using them, or the next menu, even one in a later test, would jump
// into a grid again.
TEST_P(MenuHome, AHomeFlagReopensItsGridWithoutAClick) {
    MenuFixture f(3);
    f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
    // Time mode counts as already bought, so its grid can open without the price getting in the
    // way.
    f.prefs().writeInt(keys::kUnlockCountDownMode, 1);
    MainMenuManager::normalModeHomePressed = GetParam().normal;
    MainMenuManager::timeModeHomePressed = GetParam().time;
    const size_t before = f.clicks();
    MainMenuManager& m = f.openMenu();
    EXPECT_TRUE(MenuFixture::shown(m.LevelSelectionPanel));
    EXPECT_FALSE(MenuFixture::shown(m.MainPanel));
    // The panel's first child belongs to normal mode and the second to time mode; exactly one of
    // them may be active.
    EXPECT_EQ(m.LevelSelectionPanel->child(0)->activeSelf(), !GetParam().opensTime);
    EXPECT_EQ(m.LevelSelectionPanel->child(1)->activeSelf(), GetParam().opensTime);
    EXPECT_EQ(f.prefs().readInt(keys::kNormalMode), GetParam().opensTime ? 0 : 1);
    EXPECT_EQ(f.clicks(), before) << "coming home is not a click";
    EXPECT_FALSE(MainMenuManager::normalModeHomePressed);
    EXPECT_FALSE(MainMenuManager::timeModeHomePressed);

    // Opened again from the main panel, the grid clicks again.
    m.OnButtonClick("Home");
    const size_t afterHome = f.clicks();
    EXPECT_EQ(afterHome, before + 1);
    m.OnButtonClick(GetParam().opensTime ? "CountDownMode" : "Play");
    EXPECT_EQ(f.clicks(), afterHome + 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, MenuHome,
                         ::testing::Values(HomeCase{"Normal", true, false, false},
                                           HomeCase{"Time", false, true, true},
                                           HomeCase{"BothTimeWins", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// loadMenu() stops before the menu's first frame, which leaves room to set the two switches; they
// take effect in the frame that follows.
TEST(MenuStart, LockAllStagesWinsOverUnlockAll) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kLevels, 2);
    f.prefs().writeInt(keys::kCountDownLevels, 1);
    f.prefs().writeInt(keys::kUnlockCountDownMode, 1);
    MainMenuManager& m = f.loadMenu();
    m.lockAllStages = true;
    m.unlockAllStages = true;
    f.h().frame();
    // The lock also turns the unlock switch off. The keys are removed, not set to 0, which is why
    // the checks ask for existence: progress, the bought time mode and the first level's record
    // are all gone.
    EXPECT_FALSE(m.unlockAllStages);
    EXPECT_FALSE(f.prefs().exists(keys::kLevels));
    EXPECT_FALSE(f.prefs().exists(keys::kCountDownLevels));
    EXPECT_FALSE(f.prefs().exists(keys::kUnlockCountDownMode));
    EXPECT_FALSE(f.prefs().exists("NormalMode_GameLevelData_0"));
}

TEST(MenuStart, UnlockAllStagesOpensEverythingWithThreeStars) {
    MenuFixture f(3);
    MainMenuManager& m = f.loadMenu();
    m.unlockAllStages = true;
    f.h().frame();
    // The progress is set to the number of stages, 3 here, in both modes.
    EXPECT_EQ(f.prefs().readInt(keys::kLevels), 3);
    EXPECT_EQ(f.prefs().readInt(keys::kCountDownLevels), 3);
    EXPECT_EQ(f.prefs().readInt(keys::kUnlockCountDownMode), 1);
    for (int i = 0; i < 3; ++i) {
        // Records are indexed from 0, so index i belongs to level i + 1.
        EXPECT_EQ(DataPersistance::instance->LoadData(i), 3) << i;
        EXPECT_EQ(DataPersistanceCountDown::instance->LoadData(i), 3) << i;
    }
    // The time button must already show its open face in the same frame, not only after the menu
    // is loaded again.
    EXPECT_EQ(m.CountDownBtn->object().get<Image>()->sprite, m.countDownUnlockedSprite);
}

// The level grid -------------------------------------------------------------------------

struct LockCase {
    const char* name;
    int progress;
    // The highest level that is open; the buttons above it must be locked.
    int unlocked;
};

class MenuGridLocks : public ::testing::TestWithParam<LockCase> {};

// Progress p opens the levels 1 to p + 1, kept between 1 and the number of stages. With five
// stages, 4 opens all five and -1 still opens level 1. 2147483647 is the largest int, so adding 1
// before limiting it would overflow; that case keeps the order of the two steps right.
TEST_P(MenuGridLocks, TheProgressKeyOpensButtonsUpToItself) {
    MenuFixture f(5);
    f.prefs().writeInt(keys::kLevels, GetParam().progress);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    for (int level = 1; level <= 5; ++level) {
        Button* b = levelButton(m, level);
        const bool open = level <= GetParam().unlocked;
        EXPECT_EQ(b->interactable, open) << level;
        EXPECT_EQ(b->object().get<Image>()->sprite, open ? m.levelOpenSprite : m.levelLockedSprite) << level;
        // The number is expected on locked buttons too; only the sprite and interactable tell the
        // two states apart.
        EXPECT_EQ(b->object().child(0)->get<Text>()->text(), std::to_string(level));
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, MenuGridLocks,
                         // A progress the game cannot have written reads as the nearest it can:
                         // level 1 is always open.
                         ::testing::Values(LockCase{"Negative", -1, 1}, LockCase{"Fresh", 0, 1},
                                           LockCase{"Four", 4, 5}, LockCase{"Two", 1, 2},
                                           LockCase{"FarBeyond", 2147483647, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Records are saved by an index from 0 and read back here by level from 1. They are written after
// the menu has opened, so the grid has to read them when it is shown and not keep values from the
// start.
TEST(MenuGrid, StarsShowTheRecordOfTheModeByAlpha) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    DataPersistance::instance->SaveData(0, 2);
    DataPersistance::instance->SaveData(1, 5);  // a skip with many gems
    DataPersistanceCountDown::instance->SaveData(2, 1);
    f.prefs().writeInt(keys::kUnlockCountDownMode, 1);

    m.OnButtonClick("Play");
    // A lit star has alpha 1 and an unlit one 0.25. The record 2 of level 1 lights two stars, the
    // 5 of level 2 stops at three, and level 3 has no record in this mode.
    const float normal[3][3] = {{1, 1, 0.25f}, {1, 1, 1}, {0.25f, 0.25f, 0.25f}};
    for (int level = 1; level <= 3; ++level)
        for (int s = 0; s < 3; ++s)
            EXPECT_FLOAT_EQ(starAlpha(m, level, s), normal[level - 1][s]) << level << "/" << s;

    // The other mode repaints the same buttons from its own records.
    m.OnButtonClick("Home");
    m.OnButtonClick("CountDownMode");
    // Time mode has a single record, one star at index 2, so level 3 alone has a lit star. The
    // stars lit for normal mode must go back to 0.25.
    const float time[3][3] = {{0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}, {1, 0.25f, 0.25f}};
    for (int level = 1; level <= 3; ++level)
        for (int s = 0; s < 3; ++s)
            EXPECT_FLOAT_EQ(starAlpha(m, level, s), time[level - 1][s]) << level << "/" << s;
    // The colour stays the star's own.
    EXPECT_FLOAT_EQ(levelButton(m, 3)->object().child(1)->child(0)->get<Image>()->color.r, 1.0f);
}

struct SnapCase {
    const char* name;
    // The saved level: 0 stands for none played, and a number above the last stage is limited to
    // the last one, so 99 of 30 shows level 30.
    int currentLevel;
    int shownLevel;
};

class MenuGridSnap : public ::testing::TestWithParam<SnapCase> {};

// The level is saved before the menu opens, and the grid's scroll position is checked from the
// button's place on screen, not from the scroll value, so the test holds for any arrangement of
// rows.
TEST_P(MenuGridSnap, TheGridScrollsToTheLevelLastPlayed) {
    MenuFixture f(30);
    f.prefs().writeInt(keys::kCurrentLevel, GetParam().currentLevel);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    f.h().frames(3);  // the snap waits a frame, then the layout settles
    ScrollView& view = *m.levelScroll;
    const Rect viewport = view.object().get<RectTransform>()->rect();
    // The button's position is in world space while the viewport's rectangle is in the view's own
    // space, so it is brought through the inverse matrix before the two are compared.
    const Vec2 at = view.object().worldMatrix().inverse().apply(
        levelButton(m, GetParam().shownLevel)->object().position());
    // The margin of 100 units at both edges makes sure that the row is properly visible, not just
    // touching the border.
    EXPECT_GE(at.y, viewport.y + 100) << "level " << GetParam().shownLevel << " is in view";
    EXPECT_LE(at.y, viewport.y + viewport.h - 100);
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuGridSnap,
                         ::testing::Values(SnapCase{"NeverPlayed", 0, 1}, SnapCase{"Middle", 14, 14},
                                           SnapCase{"Last", 30, 30}, SnapCase{"BeyondTheGrid", 99, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 14 of 30 lies far enough from both ends for the grid to centre it; a first or last row
// would be stopped by the end of the scroll range. In the view's own space the centre is y = 0,
// with one unit of tolerance.
TEST(MenuGrid, ASnapToAMiddleRowCentresIt) {
    MenuFixture f(30);
    f.prefs().writeInt(keys::kCurrentLevel, 14);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    f.h().frames(3);
    ScrollView& view = *m.levelScroll;
    const Vec2 at = view.object().worldMatrix().inverse().apply(levelButton(m, 14)->object().position());
    EXPECT_NEAR(at.y, 0.0f, 1.0f);
}

// The normalised position runs from 1 at the top to 0 at the bottom, so scrolling down makes it
// smaller.
TEST(MenuGrid, TheScrollingKeysMoveTheGrid) {
    MenuFixture f(30);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    f.h().frames(3);
    ScrollView& view = *m.levelScroll;
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
    f.h().frame({key(Key::PageDown)});
    // Kept so that the Down key is measured against where PageDown left the grid; comparing with 1
    // would pass even if Down did nothing.
    const float afterPage = view.verticalNormalizedPosition();
    EXPECT_LT(afterPage, 1.0f);
    f.h().frame({key(Key::Down)});
    EXPECT_LT(view.verticalNormalizedPosition(), afterPage);
    f.h().frame({key(Key::End)});
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0.0f);
    // Both keys arrive in the same frame. Starting at the bottom, Home has to win over the small
    // step of Up and end exactly at the top.
    f.h().frame({key(Key::Up), key(Key::Home)});
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
}

TEST(MenuGrid, TheWheelAndADragScrollTheGridAndADragStartsNoLevel) {
    MenuFixture f(30);
    f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");  // no chooser over the grid
    f.prefs().writeInt(keys::kLevels, 29);                    // every level open
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    f.h().run(0.5);
    ScrollView& view = *m.levelScroll;
    ASSERT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
    // The event carries a position because the wheel goes to what lies under the pointer; the
    // view's own position puts it over the grid.
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Wheel;
    wheel.position = view.object().position();
    wheel.wheel = 200.0f;
    f.h().frame({wheel});
    const float afterWheel = view.verticalNormalizedPosition();
    EXPECT_LT(afterWheel, 1.0f) << "the wheel scrolls down the grid";

    // A drag that starts on a level moves the grid on and starts nothing.
    const Vec2 from = levelButton(m, 10)->object().position();
    // Makes sure that the press really lands on level 10 after the wheel has moved the grid.
    // Pressing elsewhere would let the test pass without trying a drag from a button.
    ASSERT_EQ(f.h().engine().ui().hitTest(from), &levelButton(m, 10)->object());
    f.h().frame({down(from)});
    // Five moves of 50 units add up to 250, enough for the press to count as a drag and no longer
    // as a click.
    for (int i = 1; i <= 5; ++i) f.h().frame({moveTo(from + Vec2{0, 50.0f * i})});
    f.h().frame({up(from + Vec2{0, 250})});
    // Half a second for a wrongly started level to change the scene before the checks below.
    f.h().frames(30);
    EXPECT_LT(view.verticalNormalizedPosition(), afterWheel - 0.1f);
    EXPECT_EQ(f.activeScene(), "MainMenu");
    // Clicking a level stores it under this key, so its absence shows that the release did not
    // count as a click.
    EXPECT_FALSE(f.prefs().exists(keys::kCurrentLevel));
}

// A time mode progress of 2 opens levels up to 3, so Level3 can be clicked. The click goes through
// the button by name, unlike the direct OnButtonClick() calls.
TEST(MenuGrid, ALevelClickStoresTheChoiceAndStartsThePlayScene) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kCountDownLevels, 2);
    f.prefs().writeInt(keys::kUnlockCountDownMode, 1);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("CountDownMode");
    f.h().frames(2);
    const size_t before = f.clicks();
    // The choice is stored and the advert timer started within the click itself; the play scene
    // follows with the next frame, so the keys are checked before it and the scene after it.
    ASSERT_TRUE(f.click("Level3"));
    EXPECT_EQ(f.clicks(), before + 1);
    EXPECT_EQ(f.prefs().readInt(keys::kCurrentLevel), 3);
    EXPECT_EQ(f.prefs().readInt(keys::kTutorial), 0);
    EXPECT_TRUE(ADManager::Instance()->isTimerRunning) << "the advert timer starts with the level";
    f.h().frame();
    ASSERT_EQ(f.activeScene(), "GamePlay");
    ASSERT_TRUE(Controller::instance);
    EXPECT_EQ(Controller::instance->stageNum, 3);
    EXPECT_FALSE(Controller::instance->normalMode) << "the mode the grid was opened for";
}

// Prices ---------------------------------------------------------------------------------

struct PriceCase {
    const char* name;
    int gems;
    // Whether the balance covers the price. The structure serves two suites with different prices,
    // so the limits lie in the values: 299 and 300 for time mode, 149 and 150 for the charge.
    bool buys;
};

class MenuTimeModeUnlock : public ::testing::TestWithParam<PriceCase> {};

// The same button buys the mode and opens it. From 300 gems the balance drops to 0, from 1000 to
// 700, and the grid opens with its instructions in one step; with 299 nothing may change at all.
TEST_P(MenuTimeModeUnlock, ThreeHundredGemsOpenTimeMode) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kGems, GetParam().gems);
    MainMenuManager& m = f.openMenu();
    const size_t before = f.clicks();
    m.OnButtonClick("CountDownMode");
    SceneObject& button = m.CountDownBtn->object();
    // A refusal must leave no trace: the balance, the unlock key, the panels, the click count and
    // the locked face are as before. The purchase checks below do not apply, so the case ends
    // here.
    if (!GetParam().buys) {
        EXPECT_EQ(f.prefs().readInt(keys::kGems), GetParam().gems);
        EXPECT_FALSE(f.prefs().exists(keys::kUnlockCountDownMode));
        EXPECT_FALSE(MenuFixture::shown(m.LevelSelectionPanel));
        EXPECT_FALSE(MenuFixture::shown(m.howToPlayTimeMode));
        EXPECT_EQ(f.clicks(), before) << "a refusal makes no sound";
        EXPECT_EQ(button.get<Image>()->sprite, m.countDownLockedSprite);
        return;
    }
    EXPECT_EQ(f.prefs().readInt(keys::kGems), GetParam().gems - 300);
    EXPECT_EQ(f.prefs().readInt(keys::kUnlockCountDownMode), 1);
    // Both gem labels show the same balance and have to be updated together.
    EXPECT_EQ(m.GemsText->text(), std::to_string(GetParam().gems - 300));
    EXPECT_EQ(m.GemsText2->text(), std::to_string(GetParam().gems - 300));
    EXPECT_EQ(button.get<Image>()->sprite, m.countDownUnlockedSprite);
    // The locked face uses the button's first two children and the open one the third, so buying
    // swaps them.
    EXPECT_FALSE(button.child(0)->activeSelf());
    EXPECT_FALSE(button.child(1)->activeSelf());
    EXPECT_TRUE(button.child(2)->activeSelf());
    EXPECT_TRUE(MenuFixture::shown(m.LevelSelectionPanel));
    EXPECT_TRUE(m.LevelSelectionPanel->child(1)->activeSelf());
    EXPECT_TRUE(MenuFixture::shown(m.howToPlayTimeMode));
    EXPECT_EQ(f.prefs().readInt(keys::kNormalMode), 0);
    // The instructions lie over the grid; closing them must leave the grid open and not lead back
    // to the main panel.
    m.OnButtonClick("HowToPlayTimeMode");
    EXPECT_FALSE(MenuFixture::shown(m.howToPlayTimeMode));
    EXPECT_TRUE(MenuFixture::shown(m.LevelSelectionPanel));
}

INSTANTIATE_TEST_SUITE_P(Gems, MenuTimeModeUnlock,
                         ::testing::Values(PriceCase{"None", 0, false}, PriceCase{"OneShort", 299, false},
                                           PriceCase{"Exactly", 300, true}, PriceCase{"Plenty", 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class MenuInvincibility : public ::testing::TestWithParam<PriceCase> {};

// A new player starts with one charge in normal mode and none in time mode, so a purchase makes it
// 2 and 1. One press buys once even when there is money for more: 400 gems become 250, not 100.
TEST_P(MenuInvincibility, OneHundredFiftyGemsBuyAChargeForEachMode) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kGems, GetParam().gems);
    MainMenuManager& m = f.openMenu();
    const size_t before = f.clicks();
    m.OnButtonClick("BuyInvincibilityWithGems");
    // As a number it folds both outcomes into one set of checks: 0 leaves the gems, the charges
    // and the click count as they were, 1 moves each of them by one purchase.
    const int bought = GetParam().buys ? 1 : 0;
    EXPECT_EQ(f.prefs().readInt(keys::kGems), GetParam().gems - 150 * bought);
    EXPECT_EQ(f.prefs().readInt(keys::kInvincibility), 1 + bought);
    EXPECT_EQ(f.prefs().readInt(keys::kInvincibilityTime), bought);
    EXPECT_EQ(f.clicks(), before + static_cast<size_t>(bought));
    EXPECT_EQ(m.GemsText2->text(), std::to_string(GetParam().gems - 150 * bought));
}

INSTANTIATE_TEST_SUITE_P(Gems, MenuInvincibility,
                         ::testing::Values(PriceCase{"OneShort", 149, false}, PriceCase{"Exactly", 150, true},
                                           PriceCase{"Plenty", 400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The balance goes from 149 to 150 to 300 through purchases made while the menu is open, so the
// price tags have to be repainted with each change of gems and not just when the shop opens.
TEST(MenuShop, WhatTheBalanceCannotBuyIsGreyedAndComesBackWithGems) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kGems, 149);
    MainMenuManager& m = f.openMenu();
    ASSERT_EQ(m.priceTags.size(), 2u);
    const Sprite grey = f.rt().assets().sprite("ButtonGray");
    for (const auto& tag : m.priceTags) EXPECT_EQ(tag.face->sprite, grey) << tag.price;
    m.BuyGemsWithRealMoney(1);
    EXPECT_EQ(m.GemsText->text(), "150");
    // Expects grey exactly for tags dearer than 150: a price equal to the balance can be paid and
    // must have its own face back.
    for (const auto& tag : m.priceTags) EXPECT_EQ(tag.face->sprite == grey, tag.price > 150) << tag.price;
    m.BuyGemsWithRealMoney(150);
    for (const auto& tag : m.priceTags) EXPECT_NE(tag.face->sprite, grey) << tag.price;
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 300);
}

TEST(MenuShop, TheShopPausesTimeAndShowsTheVideoWhileThereIsOne) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    ADManager& ads = *ADManager::Instance();  // the menu's own, on the house network
    // Dropping the loaded video lets the test start without one, so the button's appearance later
    // is due to the request below.
    ads.rewardedAd.reset();                   // as before its first video
    m.OnButtonClick("Shop");
    EXPECT_TRUE(MenuFixture::shown(m.ShopPanel));
    EXPECT_FALSE(MenuFixture::shown(m.MainPanel));
    EXPECT_EQ(f.rt().time().timeScale(), 0.0f);
    f.h().frame();
    EXPECT_FALSE(MenuFixture::shown(m.rewardedVideoADBtn));
    ads.RequestRewardBasedVideo();
    // A little over a second, so that a check made about once a second has run.
    f.h().run(1.1);  // real time: the shop stands at time scale 0
    EXPECT_TRUE(MenuFixture::shown(m.rewardedVideoADBtn));
    ASSERT_TRUE(ads.rewardedAd->isLoaded());
    // Goes through the button on screen, which is possible only once the watcher has shown it.
    ASSERT_TRUE(f.click("RewardedAd"));
    EXPECT_NE(test::advertOnScreen(f.rt(), "RewardedVideo"), nullptr);
    // The reward is expected before the advert is closed, so the balance is checked while it is
    // still on screen.
    f.h().run(15.2);
    EXPECT_EQ(f.prefs().readInt(keys::kGems), 35) << "the video's reward reaches the menu";
    EXPECT_EQ(m.GemsText->text(), "35");
    ASSERT_TRUE(f.click("AdClose"));
    m.OnButtonClick("BackShop");
    EXPECT_EQ(f.rt().time().timeScale(), 1.0f);
    EXPECT_TRUE(MenuFixture::shown(m.MainPanel));
    ads.rewardedAd.reset();
    f.h().run(1.1);
    // Asks for the button's own flag, because the closed shop above it hides it in any case. The
    // video is gone and more than a second has passed, so a watcher still running would have
    // switched the button off.
    EXPECT_TRUE(m.rewardedVideoADBtn->activeSelf()) << "the watcher stopped with the shop";
}

// Buttons --------------------------------------------------------------------------------

TEST(MenuButtons, SoundOnSilencesWithoutAClickAndSoundOffAsksForOne) {
    // Each button is named after the state it shows, so pressing "SoundOn" turns the sound off and
    // "SoundOff" turns it on again.
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    SceneObject& manager = SoundManager::instance->object();
    const size_t before = f.clicks();
    m.OnButtonClick("SoundOn");
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 0);
    EXPECT_FALSE(manager.activeSelf());
    EXPECT_TRUE(m.SoundOff->object().activeSelf());
    EXPECT_FALSE(m.SoundOn->object().activeSelf());
    // Neither press adds to the count: going off is silent, and going on asks for its click before
    // the manager is awake. Waking the manager earlier would change the second result.
    EXPECT_EQ(f.clicks(), before);
    m.OnButtonClick("SoundOff");
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 1);
    EXPECT_TRUE(manager.activeSelf());
    EXPECT_TRUE(m.SoundOn->object().activeSelf());
    EXPECT_EQ(f.clicks(), before) << "the click was asked of a sleeping manager";
    // A menu that starts with sound off shows the off face and puts the manager to sleep.
    f.prefs().writeInt(keys::kSound, 0);
    // The setting has to be applied as the menu opens, without a press, so a fresh menu is opened
    // with the 0 already stored.
    MainMenuManager& again = f.openMenu();
    EXPECT_TRUE(again.SoundOff->object().activeSelf());
    EXPECT_FALSE(SoundManager::instance->object().activeSelf());
}

TEST(MenuButtons, PanelsOpenFromTheHubAndGoBackToIt) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    // On a first entry the language chooser is open; closing it leads on to the instructions,
    // which are then put away by hand so that the panels below start from the hub.
    m.OnButtonClick("ChooseStartupLanguage");
    EXPECT_FALSE(MenuFixture::shown(m.chooseStartupLanguage));
    EXPECT_TRUE(MenuFixture::shown(m.howToPlay));
    m.howToPlay->setActive(false);
    const struct {
        const char* open;
        const char* back;
        // A reference to the menu's own member, so the loop sees the state of the panel at each
        // check and not a copy from the time the table was built.
        const Ref<SceneObject>& panel;
    } pairs[] = {{"SettingBtn", "SettingBack", m.settingPanel},
                 {"LeaderboardBtn", "LeaderboardBack", m.leaderboardPanel},
                 {"LanguageBtn", "LanguageBack", m.languageSelectionPanel},
                 {"Shop", "BackShop", m.ShopPanel}};
    for (const auto& p : pairs) {
        m.OnButtonClick(p.open);
        EXPECT_TRUE(MenuFixture::shown(p.panel)) << p.open;
        EXPECT_FALSE(MenuFixture::shown(m.MainPanel)) << p.open;
        m.OnButtonClick(p.back);
        EXPECT_FALSE(MenuFixture::shown(p.panel)) << p.back;
        EXPECT_TRUE(MenuFixture::shown(m.MainPanel)) << p.back;
    }
    m.OnButtonClick("LanguageBtn");
    // The country list lies one step below the language panel, so its back button returns to that
    // panel and not to the hub.
    m.OnButtonClick("CountryFlagBtn");
    EXPECT_TRUE(MenuFixture::shown(m.countrySelectionPanel));
    EXPECT_FALSE(MenuFixture::shown(m.languageSelectionPanel));
    m.OnButtonClick("CountryFlagBack");
    EXPECT_TRUE(MenuFixture::shown(m.languageSelectionPanel));
    EXPECT_FALSE(MenuFixture::shown(m.countrySelectionPanel));
    // Escape goes back the same way, and then out of the language panel.
    f.h().frame({key(Key::Escape)});
    EXPECT_TRUE(MenuFixture::shown(m.MainPanel));
    const size_t before = f.clicks();
    // An unknown name must be ignored without a sound; the click count would give away a sound
    // played before the name is matched.
    m.OnButtonClick("NoSuchButton");
    EXPECT_EQ(f.clicks(), before);
}

TEST(MenuButtons, TheTutorialButtonsStartStageOneInNormalMode) {
    MenuFixture f(3);
    // Starts in time mode, so that the 1 found after the press must come from the tutorial button.
    f.prefs().writeInt(keys::kNormalMode, 0);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("HowToPlay");
    EXPECT_EQ(f.prefs().readInt(keys::kTutorial), 1);
    EXPECT_EQ(f.prefs().readInt(keys::kNormalMode), 1);
    EXPECT_TRUE(MenuFixture::shown(m.loadingScreen)) << "the asynchronous load shows its bar";
    // The load takes an unknown number of frames, so up to 20 are allowed. The scene is checked
    // before the bar is read, because the bar belongs to the menu, which goes once the play scene
    // is active.
    for (int i = 0; i < 20 && f.activeScene() != "GamePlay"; ++i) {
        EXPECT_LE(m.loadingBar->fillAmount, 1.0f);
        f.h().frame();
    }
    ASSERT_EQ(f.activeScene(), "GamePlay");
    // One more frame lets the controller of the new scene start before its state is read.
    f.h().frame();
    ASSERT_TRUE(Controller::instance);
    EXPECT_TRUE(Controller::instance->isInTutorial);
}

// The look: pressed buttons, panels coming in, the how-to-play pages ---------------------

TEST(MenuLook, AHeldButtonSinksAndSpringsBackAlsoInThePausedShop) {
    // The shop sets the time scale to 0, so the button's movement has to run on real time, both on
    // the way down and back.
    MenuFixture f(3);
    f.openMenu();
    ASSERT_TRUE(f.click("Shop"));
    f.h().run(0.5);
    SceneObject* buy = f.rt().find("BuyInvincibilityWithGems");
    ASSERT_NE(buy, nullptr);
    // Taken before the press and used for the release too, so that the pointer stays at the same
    // place while the button shrinks.
    const Vec2 at = buy->position();
    f.h().frame({down(at)});
    f.h().frames(10);
    EXPECT_LT(buy->localScale().x, 0.95f) << "a held button sinks while time stands still";
    f.h().frame({up(at)});
    f.h().frames(30);
    EXPECT_FLOAT_EQ(buy->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(buy->localScale().y, 1.0f);
}

// The alpha is read right after the click, while the fade is still going, and again after 0.4 s,
// by which time it has to be exactly 1. A fade made longer than that fails the second check.
TEST(MenuLook, APanelComesInWithAShortFade) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    ASSERT_TRUE(f.click("SettingBtn"));
    const Group* group = m.settingPanel->get<Group>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 1.0f) << "it is coming in";
    f.h().run(0.4);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "and has come in";
}

TEST(MenuLook, TheHowToPlaySwitchTurnsItsPagesBackAndForth) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    m.showHowToPlay();
    f.h().frame();
    // The pointer is kept because find() passes over hidden objects, as the null for "Targets"
    // shows; once this page is turned away it could not be found again by name.
    SceneObject* basics = f.rt().find("Basics");
    ASSERT_NE(basics, nullptr);
    ASSERT_EQ(f.rt().find("Targets"), nullptr) << "the second page waits";
    // One button turns the pages both ways: the first press swaps Basics for Targets and the
    // second restores the start, so just one page is up at a time.
    ASSERT_TRUE(f.click("PageSwitch"));
    EXPECT_FALSE(basics->activeSelf());
    ASSERT_NE(f.rt().find("Targets"), nullptr);
    ASSERT_TRUE(f.click("PageSwitch"));
    EXPECT_TRUE(basics->activeSelf());
    EXPECT_EQ(f.rt().find("Targets"), nullptr);
}

// The player's name ----------------------------------------------------------------------

struct NameCase {
    const char* name;
    // The raw text as it comes from the field, with its spaces and control characters, and in some
    // cases with bytes that are not valid UTF-8.
    const char* typed;
    const char* kept;  // nullptr: refused
};

class PlayerNameRules : public ::testing::TestWithParam<NameCase> {};

// An accepted name is compared in its final form, trimmed and padded; a refused one must also come
// with a reason.
TEST_P(PlayerNameRules, AreTrimmedCheckedAndPadded) {
    std::string why;
    const auto kept = acceptPlayerName(GetParam().typed, &why);
    if (!GetParam().kept) {
        // The name is streamed only when the check fails, which is when there is one to read.
        EXPECT_FALSE(kept) << *kept;
        EXPECT_FALSE(why.empty());
    } else {
        ASSERT_TRUE(kept) << why;
        EXPECT_EQ(*kept, GetParam().kept);
    }
}

// Lengths are counted in UTF-16 units after trimming: one kanji is 1 unit and gets three zeros,
// the emoji is 2 and gets two. "\U" takes exactly eight digits, so the last two zeros of the
// expected emoji name are the padding. The Delete case is split because the "b" would otherwise
// join the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerNameRules,
    ::testing::Values(
        NameCase{"Empty", "", nullptr}, NameCase{"OnlySpaces", " \t ", nullptr},
        NameCase{"OnlyIdeographicSpace", "\u3000", nullptr}, NameCase{"OneLetter", "A", "A000"},
        NameCase{"TwoLetters", "Al", "Al00"}, NameCase{"ThreeLetters", "Ann", "Ann0"},
        NameCase{"FourLetters", "Anna", "Anna"}, NameCase{"TrimmedThenPadded", "  Bo  ", "Bo00"},
        NameCase{"InnerSpacesStay", "Mr  X", "Mr  X"},
        NameCase{"TwentyFive", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"},
        NameCase{"TwentySix", "abcdefghijklmnopqrstuvwxyz", nullptr},
        NameCase{"TwentyFiveAfterTrim", " abcdefghijklmnopqrstuvwxy ", "abcdefghijklmnopqrstuvwxy"},
        NameCase{"TwentyFiveKanji", "一二三四五六七八九十一二三四五六七八九十一二三四五",
                 "一二三四五六七八九十一二三四五六七八九十一二三四五"},
        NameCase{"OneKanjiIsOneUnit", "李", "李000"},
        NameCase{"AnEmojiIsTwoUnits", "\U0001F600", "\U0001F60000"}, NameCase{"ThaiWithMarks", "ชื่อ", "ชื่อ"},
        NameCase{"ZeroWidthSpace", "a\u200Bb", nullptr}, NameCase{"ZeroWidthJoinerAlone", "\u200D", nullptr},
        NameCase{"RightToLeftOverride", "ab\u202Ecd", nullptr},
        NameCase{"ByteOrderMark", "\uFEFFname", nullptr}, NameCase{"SoftHyphen", "na\u00ADme", nullptr},
        NameCase{"Tab", "a\tb", nullptr}, NameCase{"Newline", "a\nb", nullptr},
        NameCase{"Delete",
                 "a\x7f"
                 "b",
                 nullptr},
        NameCase{"NotUtf8", "a\xff", nullptr}, NameCase{"Overlong", "\xc0\xaf", nullptr},
        NameCase{"CutShort", "ab\xe3\x81", nullptr}, NameCase{"TagCharacter", "a\U000E0041", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuName, ARefusedNameBringsBackTheSavedOneAndLogsInAgain) {
    MenuFixture f(3);
    f.prefs().writeText(keys::kPlayerName, "Nova");
    // The leaderboard's logins reach a backend that only counts them.
    auto backend = std::make_unique<test::ScriptedBackend>();
    // Taken before the backend is moved into the engine. Moving the pointer does not move the
    // object, so the reference keeps showing the logins for as long as the engine holds this
    // backend.
    const auto& logins = backend->logins;
    // Has to be in place before the menu's first frame, because that frame already logs in.
    f.h().engine().setOnlineBackend(std::move(backend));
    MainMenuManager& m = f.loadMenu();
    f.h().frame();
    EXPECT_EQ(logins.size(), 1u) << "the first frame logs in";

    InputField& field = *m.playerNameInputField;
    // "  Kai " is trimmed to three letters and padded to "Kai0"; the field must show the form that
    // is saved, and the change brings the second login.
    field.setText("  Kai ");
    m.OnEndEditPlayerName();
    EXPECT_EQ(field.text(), "Kai0");
    EXPECT_EQ(f.prefs().readText(keys::kPlayerName), "Kai0");
    EXPECT_EQ(logins.size(), 2u);

    // Two zero-width spaces look empty but are refused as characters, which is another path than
    // the empty field below. Both must bring back "Kai0".
    field.setText("\u200B\u200B");
    m.OnEndEditPlayerName();
    EXPECT_EQ(field.text(), "Kai0");
    EXPECT_EQ(f.prefs().readText(keys::kPlayerName), "Kai0");

    field.setText("");
    m.OnEndEditPlayerName();
    EXPECT_EQ(field.text(), "Kai0") << "an empty field shows the saved name again";
}

// Plays the edit through real input: a click for the focus, then keys, with Enter ending it. The
// preceding test calls the handler directly and would not notice if the field were no longer
// connected to it.
TEST(MenuName, TheFieldEndsItsEditThroughTheMenu) {
    MenuFixture f(3);
    f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("SettingBtn");
    f.h().frame();
    SceneObject& field = m.playerNameInputField->object();
    const Vec2 at = field.position();
    clickAt(f.h(), at);
    ASSERT_TRUE(m.playerNameInputField->focused());
    // The ten Backspaces match the ten characters of the default "Player1337", with End putting
    // the cursor behind them first. "Jo" alone then remains and is padded to "Jo00"; a longer
    // default name would need more of them.
    f.h().frame({key(Key::End), key(Key::Backspace), key(Key::Backspace), key(Key::Backspace),
                 key(Key::Backspace), key(Key::Backspace), key(Key::Backspace), key(Key::Backspace),
                 key(Key::Backspace), key(Key::Backspace), key(Key::Backspace), typed("Jo"),
                 key(Key::Enter)});
    EXPECT_EQ(f.prefs().readText(keys::kPlayerName), "Jo00");
    EXPECT_EQ(m.playerNameInputField->text(), "Jo00");
}

// Links ----------------------------------------------------------------------------------

TEST(MenuLinks, AnEmptyOrRefusedAddressShowsTheShippedText) {
    // Walks through both reasons for showing the built-in text: a link that has no address yet,
    // and one whose address is refused.
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("SettingBtn");
    f.h().frame();
    SceneObject* terms = f.rt().find("TermsLink");
    ASSERT_NE(terms, nullptr);
    LinkButton& link = *terms->get<LinkButton>();
    link.open();
    TextPanel& reader = *link.textPanel;
    EXPECT_TRUE(reader.object().activeInHierarchy());
    EXPECT_EQ(reader.shownAsset(), "Texts/Terms");
    EXPECT_NE(reader.body->text().find("leaderboard"), std::string::npos);
    // Hidden again, so that finding the panel open later is due to the second open().
    reader.hide();

    // A scheme that is not accepted. The text asset is changed as well, so the reader must load
    // the new text and cannot pass with the one it still holds.
    link.url = "gopher://example.org/terms";
    link.textAsset = "Texts/Privacy";
    link.open();
    EXPECT_TRUE(f.h().logContains("could not be opened"));
    EXPECT_EQ(reader.shownAsset(), "Texts/Privacy");
    EXPECT_TRUE(reader.object().activeInHierarchy()) << "the menu goes on";

    // The menu's own check goes by scheme: a path to a local file is turned down, while a web
    // address is accepted and reported as opened.
    EXPECT_FALSE(m.OpenLink("file:///etc/passwd"));
    EXPECT_TRUE(m.OpenLink("https://example.org"));
}

TEST(MenuLinks, RateUsOpensTheStorePageAndLogsTheIdentifier) {
    MenuFixture f(3);
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("RateUs");
    // Taken from the device and not written out, so the test keeps working if the identifier
    // changes.
    const std::string id = f.rt().device().appIdentifier();
    // The log line is what the test looks at; whether a store page really appears is beyond it.
    EXPECT_TRUE(f.h().logContains("market://details?id=" + id));
}

}  // namespace
}  // namespace spin::test
