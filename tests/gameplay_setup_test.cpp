// The play scene's creation and first frame: stage, mode and budgets, the target counts and
// overlays, the speed-up indicator, hints and badges, goal icons, the tutorial's first step,
// buttons and toggles, and what a missing or broken stage does.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::fixtureStage;
using test::PlayFixture;
using test::withSettings;

// Tests with this stage expect 10 moves, 60 seconds and no orange point, so a change to its
// fixture shifts numbers in several tests at once.
const std::string kPlain = fixtureStage("rules/Plain");

// A bought retry is worth one move and five seconds in both modes: 2 retries turn 10 moves and 60
// seconds into 12 and 70, and 1 retry gives 11 and 65. The time mode case still expects 11 moves
// but no move icons, because the icon row belongs to normal mode.
TEST(PlaySetup, CopiesTheStageSettingsAndAddsBoughtRetries) {
    struct Case {
        const char* name;
        int retries;
        bool normalMode;
        int moves;
        float totalTime;
        int icons;
    };
    const Case cases[] = {
        {"NoRetryNormal", 0, true, 10, 60, 10},
        {"TwoRetriesNormal", 2, true, 12, 70, 12},
        {"OneRetryTime", 1, false, 11, 65, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{4, kPlain}});
        // Stored before open, because the level's budgets are worked out while the scene is set up
        // and the checks below read them straight afterwards.
        f.prefs().writeInt(keys::kGameOverExtraPurchase, k.retries);
        f.open(4, k.normalMode);
        Controller& c = f.c();
        EXPECT_EQ(c.stageNum, 4);
        EXPECT_EQ(c.normalMode, k.normalMode);
        EXPECT_EQ(c.moves, k.moves);
        // The four counters start equal, bought retries included. They part only once balls are
        // used, so a retry added to just some of them would show here.
        EXPECT_EQ(c.totalMoves, k.moves);
        EXPECT_EQ(c.DestroyedBalls, k.moves);
        EXPECT_EQ(c.ballsLeft, k.moves);
        EXPECT_FLOAT_EQ(c.TotalTime, k.totalTime);
        // The clock's row has one part a segment.
        const int segments = c.TotalTimeParent->childCount();
        // The segment count is read from the scene, so the row can be redrawn without touching
        // this test. With 12 parts, for example, 60 seconds would give 5 seconds a part.
        EXPECT_FLOAT_EQ(c.devidedTime, k.totalTime / segments);
        EXPECT_EQ(c.TotalDevidedParts, segments);
        EXPECT_EQ(c.retryDone, k.retries);
        EXPECT_FLOAT_EQ(c.shootBallDelay, 0.5f);
        EXPECT_FLOAT_EQ(c.rotatingBallSpeed, 40.0f);
        EXPECT_FLOAT_EQ(c.ballShootingSpeed, 3.0f);
        EXPECT_EQ(c.minNumOfDiamondsToGet, 1);
        EXPECT_EQ(c.movesParent->childCount(), k.icons);
        EXPECT_EQ(PlayFixture::shown(c.TotalTimeParent->parent()), !k.normalMode);
        EXPECT_EQ(f.text(c.LevelNumText), "4");
        // The stage sits at the centre of its container.
        ASSERT_NE(c.stage(), nullptr);
        EXPECT_EQ(c.stage()->parent(), c.StageParent.get());
        EXPECT_EQ(c.stage()->localPosition(), Vec2{});
        EXPECT_EQ(f.logged("Launcher****************"), 1);
    }
}

// Only a stored 1 means normal mode; an absent key, 0 or any other value is time mode.
TEST(PlaySetup, OnlyAStoredOneIsNormalMode) {
    // The 2 and -1 rows tell a comparison with 1 from a plain test for non-zero, which would take
    // both for normal mode.
    const std::optional<int> values[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& value : values) {
        SCOPED_TRACE(value ? std::to_string(*value) : "absent");
        PlayFixture f({{4, kPlain}});
        // The level is stored and the scene loaded by hand instead of through open, which takes
        // the mode as a bool and so could express neither an absent key nor a 2.
        f.prefs().writeInt(keys::kCurrentLevel, 4);
        if (value) f.prefs().writeInt(keys::kNormalMode, *value);
        f.rt().scenes().load("GamePlay");
        f.h().frame();
        f.h().frame();
        // An empty optional compares unequal to 1, so the absent case comes out as time mode
        // without a branch of its own.
        const bool normal = value == 1;
        EXPECT_EQ(f.c().normalMode, normal);
        EXPECT_EQ(PlayFixture::shown(f.c().TotalTimeParent->parent()), !normal);
    }
}

// Stage 7 is asked for and has a file of its own, so landing on stage 1 is the tutorial's choice
// and not a fallback for a missing stage. The two stored retries would make 12 moves if they
// counted; 10 moves and a retryDone of 0 show that they don't.
TEST(PlaySetup, TheTutorialPlaysStageOneWithoutBoughtRetries) {
    PlayFixture f({{1, kPlain}, {7, kPlain}});
    f.prefs().writeInt(keys::kGameOverExtraPurchase, 2);
    f.open(7, true, true);
    Controller& c = f.c();
    EXPECT_EQ(c.stageNum, 1);
    EXPECT_EQ(c.retryDone, 0);
    EXPECT_EQ(c.moves, 10);
    EXPECT_FALSE(f.shown(&c.HomeButton->object()));
    EXPECT_FALSE(f.shown(&c.PauseButton->object()));
    EXPECT_FALSE(f.shown(c.GemsObject));
    EXPECT_FALSE(c.LevelNumText->object().activeSelf());
    EXPECT_FALSE(c.levelText->object().activeSelf());
    EXPECT_FALSE(c.invincibilityText->object().activeSelf());
    EXPECT_TRUE(c.tutorialText->object().activeSelf());
    EXPECT_TRUE(c.isInTutorial);
    EXPECT_TRUE(f.shown(c.tutorialPanelParent));
    // The list holds pointers to the controller's own references, which avoids copying them. The
    // object's name is added to a failure, since the loop's line alone would not tell which part
    // was wrong.
    for (auto* shownPart : {&c.tutorialOverlay, &c.tutorialDummyHeaderTxt, &c.tutorialDummyRequirement,
                            &c.tutorialDummyRequirementTxt, &c.tutorialOkayButton})
        EXPECT_TRUE(f.shown(*shownPart)) << (*shownPart)->name();
    for (auto* hiddenPart : {&c.tutorialDummyShopButton, &c.tutorialDummyAbilityButton,
                             &c.tutorialDummyShopTxt, &c.tutorialDummyAbilityTxt})
        EXPECT_FALSE(f.shown(*hiddenPart)) << (*hiddenPart)->name();
}

// The counterpart of the tutorial test: pause and gems come back and the tutorial panel goes,
// while the home button is hidden in both.
TEST(PlaySetup, OrdinaryLevelsShowPauseAndGemsButNotHome) {
    PlayFixture f({{2, kPlain}});
    f.open(2);
    Controller& c = f.c();
    EXPECT_FALSE(f.shown(&c.HomeButton->object()));
    EXPECT_TRUE(f.shown(&c.PauseButton->object()));
    EXPECT_TRUE(f.shown(c.GemsObject));
    EXPECT_FALSE(c.isInTutorial);
    EXPECT_FALSE(f.shown(c.tutorialPanelParent));
}

// An orange target gets its blinking overlay as a child of its own, centred on it and switched off
// until needed. The template differs by kind: BlinkingOrangePoint for a point, BlinkingOrangeGem
// for a gem.
TEST(PlaySetup, CountsTargetsAndAddsHiddenOverlaysToOrangeOnes) {
    PlayFixture f({{3, fixtureStage("rules/Targets")}});
    f.open(3);
    Controller& c = f.c();
    EXPECT_EQ(c.totalGreenPoints, 4);
    EXPECT_EQ(c.totalGems, 3);
    EXPECT_EQ(c.totalMovesReqFor3Stars, 9);
    EXPECT_EQ(f.text(c.GreenPointReqTxt), "0/4");
    EXPECT_EQ(f.text(c.GemReqTxt), "0/0");

    SceneObject& op = f.part("OP");
    // Asserted, not just expected, because the lines after it reach into child 0. The exact count
    // also catches an overlay added twice.
    ASSERT_EQ(op.childCount(), 1);
    EXPECT_EQ(op.child(0)->name(), "BlinkingOrangePoint");
    EXPECT_FALSE(op.child(0)->activeSelf());
    EXPECT_EQ(op.child(0)->localPosition(), Vec2{});
    // The template's own size, on a point of size 1.
    EXPECT_EQ(op.child(0)->localScale(), (Vec2{1, 1}));
    SceneObject& og = f.part("OG");
    ASSERT_EQ(og.childCount(), 1);
    EXPECT_EQ(og.child(0)->name(), "BlinkingOrangeGem");
    EXPECT_FALSE(og.child(0)->activeSelf());
    EXPECT_EQ(c.pointOrgSize, (Vec2{1, 1}));
}

// Turn and size both differ from the defaults, and the two scale axes differ from each other, so
// an overlay left at its template's values or with its axes swapped fails. The turn is compared
// within a tolerance, the scale exactly.
TEST(PlaySetup, AnOrangePointsOverlayFollowsThePointsTurnAndSize) {
    // The point is turned by 30 degrees and scaled by (2, 3).
    PlayFixture f({{3, fixtureStage("rules/TurnedOrange")}});
    f.open(3);
    SceneObject& point = f.part("OP");
    SceneObject* overlay = point.child(0);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NEAR(overlay->rotation(), point.rotation(), 1e-3);
    EXPECT_EQ(overlay->localScale(), (Vec2{2, 3}));
    EXPECT_EQ(f.c().pointOrgSize, (Vec2{2, 3}));
}

// pointOrgSize is filled from an orange point, so a stage without one must leave it at zero. Code
// that reads it has to allow for that value.
TEST(PlaySetup, WithoutOrangePointsTheOriginalSizeStaysZero) {
    PlayFixture f({{3, kPlain}});
    f.open(3);
    EXPECT_EQ(f.c().pointOrgSize, Vec2{});
}

TEST(PlaySetup, SpeedIndicatorShowsTheRowForItsCount) {
    struct Case {
        const char* name;
        const char* fields;
        bool allowed;
        int time;
        int amount;
        int grayRow;  // -1: none
    };
    // A count from 2 to 4 picks gray row count - 2, so 3 lights row 1 and 4 lights row 2. The
    // Defaults case pins what missing fields mean: 2 speed-ups of 5 each. In the Off case the
    // stage's 3 is ignored, the count stays 2 and the amount stays 0.
    const Case cases[] = {
        {"Off", R"("enableSpeedIncrement": false, "noOfTimesSpeedWillIncrease": 3)", false, 2, 0, -1},
        {"Defaults", R"("enableSpeedIncrement": true)", true, 2, 5, 0},
        {"Three",
         R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 3, "speedIncrementSetting": 7)", true,
         3, 7, 1},
        {"Four", R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 4)", true, 4, 5, 2},
        // Counts without a row of their own: the indicator shows, with no row.
        {"One", R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 1)", true, 1, 5, -1},
        {"Five", R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 5)", true, 5, 5, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{5, withSettings(fixtureStage("rules/Point"), k.fields)}});
        f.open(5);
        Controller& c = f.c();
        EXPECT_EQ(c.isSpeedIncrementAllowed, k.allowed);
        EXPECT_EQ(f.shown(c.SpeedIncrementIndicator), k.allowed);
        EXPECT_EQ(c.speedIncrementTime, k.time);
        EXPECT_EQ(c.speedIncrementAmount, k.amount);
        // With speed-ups off the whole indicator is hidden, so the state of its rows does not
        // matter.
        if (!k.allowed) continue;
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(c.speedIncrementGraySets->child(row)->activeSelf(), row == k.grayRow);
        // The blue sets mark nothing at the start of a level. One sum covers the three of them,
        // because counts of shown children cannot cancel out.
        EXPECT_EQ(f.shownChildren(c.speedIncrementBlueSetsFor2) +
                      f.shownChildren(c.speedIncrementBlueSetsFor3) +
                      f.shownChildren(c.speedIncrementBlueSetsFor4),
                  0);
    }
}

// Hints belong to exact stages: 16, 51, 52 and 101 in normal mode, 1 in time mode, and the one for
// 101 also needs speed-ups. Badges depend on the contents from a threshold on. The double badge
// needs an orange point, in normal mode from 53 and in time mode from 51, but stage 52 in normal
// mode shows it regardless. The speed badge needs speed-ups and starts at 101 in both modes.
TEST(PlaySetup, HintsAndBadgesFollowStageModeAndContents) {
    struct Case {
        const char* name;
        int stageNum;
        bool normalMode;
        bool orangePoint;
        bool speedUps;
        const char* shown;  // the hints and badges shown, in a fixed order
    };
    // The cases sit on both sides of each threshold. Time50Orange and Time51Orange differ in the
    // double badge, Time100SpeedUps and Time101 in the speed badge, and Normal53NoOrange shows
    // that passing 52 is not enough without an orange point.
    const Case cases[] = {
        {"Normal16", 16, true, false, false, "16"},
        {"Normal51", 51, true, true, true, "51"},
        {"Normal52NoOrange", 52, true, false, false, "52 double"},
        {"Normal53NoOrange", 53, true, false, true, ""},
        {"Normal53Orange", 53, true, true, false, "double"},
        {"Normal101SpeedUps", 101, true, false, true, "101 speed"},
        {"Normal101NoSpeedUps", 101, true, true, false, "double"},
        {"Normal102SpeedUps", 102, true, false, true, "speed"},
        {"Time1", 1, false, false, false, "time1"},
        {"Time16", 16, false, false, false, ""},
        {"Time50Orange", 50, false, true, true, ""},
        {"Time51Orange", 51, false, true, false, "double"},
        {"Time101", 101, false, false, true, "speed"},
        {"Time100SpeedUps", 100, false, false, true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string stage = fixtureStage(k.orangePoint ? "rules/Orange" : "rules/Point");
        const std::string fields =
            std::string(R"("enableSpeedIncrement": )") + (k.speedUps ? "true" : "false");
        PlayFixture f({{k.stageNum, withSettings(stage, fields)}});
        f.open(k.stageNum, k.normalMode);
        Controller& c = f.c();
        std::string seen;
        // Appends the word of a shown object, with a space between words, so that one string
        // comparison also catches a hint that should not be there. The words in the table must
        // follow the order of the calls below: stage 52 gives "52 double", never "double 52".
        auto note = [&](const Ref<SceneObject>& o, const char* word) {
            if (f.shown(o)) seen += (seen.empty() ? "" : " ") + std::string(word);
        };
        note(c.stage16NormalModeInstText, "16");
        note(c.stage51NormalModeInstText, "51");
        note(c.stage52NormalModeInsText, "52");
        note(c.stage101InstructionsText, "101");
        note(c.stage1TimeModeInstText, "time1");
        note(c.stageSpecialityDoubleButton, "double");
        note(c.stageSpecialitySpeedButton, "speed");
        EXPECT_EQ(seen, k.shown);
        // Past the introduction the double badge drops its second face.
        if (f.shown(c.stageSpecialityDoubleButton)) {
            // The second face is child 1 of the badge and is expected at stage 52 alone. Stages
            // such as 53 keep the badge without it.
            EXPECT_EQ(c.stageSpecialityDoubleButton->child(1)->activeSelf(), k.stageNum == 52);
        }
    }
}

// Play time adds up to 2.0 + 3.9 = 5.9 seconds while the hint must still show, and to 6.1 once it
// must be gone. The ten paused seconds would have ended it long before if they counted.
TEST(PlaySetup, TheSpeedHintOfStage101GoesAwayAfterSixSecondsOfPlay) {
    PlayFixture f({{101, withSettings(fixtureStage("rules/Point"), R"("enableSpeedIncrement": true)")}});
    f.open(101);
    Controller& c = f.c();
    ASSERT_TRUE(f.shown(c.stage101InstructionsText));
    f.h().run(2.0);
    // A pause holds the hint: its timer runs in game time.
    c.OnButtonClick("Pause");
    f.h().run(10.0);
    EXPECT_TRUE(f.shown(c.stage101InstructionsText));
    c.OnButtonClick("Resume");
    f.h().run(3.9);
    EXPECT_TRUE(f.shown(c.stage101InstructionsText));
    f.h().run(0.2);
    EXPECT_FALSE(f.shown(c.stage101InstructionsText));
    // Only the hint runs out; the speed badge stays for the rest of the level.
    EXPECT_TRUE(f.shown(c.stageSpecialitySpeedButton));
}

TEST(PlaySetup, GoalIconsShowWhichKindsOfTargetTheStageHolds) {
    struct Case {
        const char* name;
        const char* stage;  // its points, orange points, gems and orange gems
        const char* pointIcon;
        const char* gemIcon;  // null: the icon is left as it was
    };
    // The icon depends on which kinds are present, not on how many: 2 plain points and 1 plain
    // point both give sprGreenBar, and 2 orange gems give sprOrangeGem. Without gems the gem icon
    // is not touched.
    const Case cases[] = {
        {"Both", "rules/GoalsBoth", "sprGreenOrangeBar", "sprYellowOrangeGem"},  // 1 1 1 1
        {"PlainOnly", "rules/GoalsPlain", "sprGreenBar", "sprYellowGem"},        // 2 0 1 0
        {"OrangeOnly", "rules/GoalsOrange", "sprOrangeBar", "sprOrangeGem"},     // 0 1 0 2
        {"NoGems", "rules/Point", "sprGreenBar", nullptr},                       // 1 0 0 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The gem icon starts blank, so that an icon left alone shows as such.
        PlayFixture f({{8, fixtureStage(k.stage)}},
                      {.authored = [](Controller& c) { c.yellowGemReq->get<Image>()->sprite = {}; }});
        f.open(8);
        EXPECT_EQ(f.c().greenBarReq->get<Image>()->sprite, f.sprite(k.pointIcon));
        // A null gemIcon expects the blank sprite set by the authored hook. Had the scene's own
        // sprite been kept, an icon left alone could not be told from one set to the same picture.
        EXPECT_EQ(f.c().yellowGemReq->get<Image>()->sprite, k.gemIcon ? f.sprite(k.gemIcon) : Sprite{});
    }
}

TEST(PlaySetup, InvincibilityButtonShowsTheModesCharges) {
    struct Case {
        const char* name;
        bool normalMode;
        int normalCharges, timeCharges;
        bool usable;
        const char* face;
        const char* count;
    };
    // Each mode has a charge count under its own key. The two cases without a charge store some
    // for the other mode, so reading the wrong key would show 3 or 5 and a usable button instead
    // of 0 and a disabled one.
    const Case cases[] = {
        {"NormalWithCharge", true, 2, 0, true, "InvincibilityBallSprite", "2"},
        {"NormalWithout", true, 0, 3, false, "InvincNoBallSprite", "0"},
        {"TimeWithCharge", false, 0, 1, true, "InvincibilityTimeSprite", "1"},
        {"TimeWithout", false, 5, 0, false, "InvincTimeNoSprite", "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{2, kPlain}});
        f.prefs().writeInt(keys::kInvincibility, k.normalCharges);
        f.prefs().writeInt(keys::kInvincibilityTime, k.timeCharges);
        f.open(2, k.normalMode);
        Controller& c = f.c();
        EXPECT_EQ(c.InvincibilityBtn->interactable, k.usable);
        EXPECT_EQ(c.InvincibilityBtn->object().get<Image>()->sprite, f.sprite(k.face));
        EXPECT_EQ(f.text(c.invincibilityText), k.count);
        // The caption follows the mode alone and shows even with no charges left: unlimited shots
        // in normal mode, unlimited time in time mode.
        EXPECT_EQ(f.shown(c.unlimitedShotsText), k.normalMode);
        EXPECT_EQ(f.shown(c.unlimitedTimeText), !k.normalMode);
    }
}

TEST(PlaySetup, SoundSettingPicksTheFacesAndSwitchesTheManager) {
    for (int sound : {0, 1}) {
        SCOPED_TRACE(sound);
        PlayFixture f({{2, kPlain}});
        f.prefs().writeInt(keys::kSound, sound);
        f.open(2);
        Controller& c = f.c();
        // The faces are paired by index, so this loop relies on SoundOff having at least as many
        // entries as SoundOn.
        for (size_t i = 0; i < c.SoundOn.size(); ++i) {
            EXPECT_EQ(f.shown(c.SoundOn[i]), sound == 1);
            EXPECT_EQ(f.shown(c.SoundOff[i]), sound == 0);
        }
        // Sound is switched off by deactivating the manager's object, so the setting has to reach
        // that object as well as the faces.
        EXPECT_EQ(f.sound().object().activeSelf(), sound == 1);
    }
}

TEST(PlaySetup, ASoundOffListShorterThanSoundOnLeavesTheMissingFacesAlone) {
    // A second "on" face without its "off" partner.
    PlayFixture f({{2, kPlain}}, {.authored = [](Controller& c) {
                      // Added through the authored hook, so the longer list is already in place
                      // when the scene's setup goes through the faces.
                      c.SoundOn.push_back(c.object().runtime().create("SoundOn2", c.PausePanel.get()));
                  }});
    f.prefs().writeInt(keys::kSound, 1);
    f.open(2);
    // Confirms that the lists really differ in length when the click comes; otherwise the test
    // would pass without trying the unpaired face.
    ASSERT_EQ(f.c().SoundOn.size(), f.c().SoundOff.size() + 1);
    // Clicking the "on" face turns sound off: the stored setting drops from 1 to 0, and the last
    // "on" face hides although SoundOff has no entry at its index.
    f.c().OnButtonClick("SoundOn");
    EXPECT_FALSE(f.shown(f.c().SoundOn.back()));
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 0);
}

TEST(PlaySetup, GemLabelsShowTheBalance) {
    PlayFixture f({{2, kPlain}});
    f.prefs().writeInt(keys::kGems, 321);
    f.open(2);
    for (auto& l : f.c().gemsText) EXPECT_EQ(f.text(l), "321");
    for (auto& l : f.c().currentCoinTexts) EXPECT_EQ(f.text(l), "321");
}

// The stage's index counts from zero, so 1 means Background2. With the list cut to three entries,
// 4 is out of range: the first background is used and one log line names the field.
TEST(PlaySetup, BackgroundFollowsTheStageAndFallsBackToTheFirst) {
    struct Case {
        const char* name;
        int index;
        const char* expected;
        bool logged;
    };
    const Case cases[] = {
        {"Second", 1, "Background2", false},
        // The stages may name six backgrounds; this scene has only three.
        {"PastTheScenesList", 4, "Background1", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{6, withSettings(fixtureStage("rules/Point"),
                                        R"("StageBackgroundColor": )" + std::to_string(k.index))}},
                      {.authored = [](Controller& c) { c.Backgrounds.resize(3); }});
        f.open(6);
        EXPECT_EQ(f.c().Background->get<Image>()->sprite, f.sprite(k.expected));
        EXPECT_EQ(f.logged("StageBackgroundColor"), k.logged ? 1 : 0);
    }
}

// Three ways to fail must end alike: no file, text that does not parse, and valid JSON whose
// objects carry no maze script. In each case the player is back in the menu and nothing of the
// level is left.
TEST(PlaySetup, AMissingOrBrokenStageGoesBackToTheMenuWithNothingBuilt) {
    struct Case {
        const char* name;
        std::string file;  // empty: no file at all
    };
    const Case cases[] = {
        {"Missing", ""},
        {"NotJson", "{ this is not a stage"},
        {"NoMazeScript", R"({"name": "Stage", "children": [{"name": "P", "tag": "GreenPoint"}]})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Past any campaign, so that no stage of the game stands in.
        const int stageNum = 9999;
        std::map<int, std::string> files;
        // The Missing case leaves the map empty, which is not the same as adding an empty file for
        // the stage.
        if (!k.file.empty()) files[stageNum] = k.file;
        PlayFixture f(files);
        f.open(stageNum);
        EXPECT_EQ(f.activeScene(), "MainMenu");
        // The controller is gone with its scene, so the remaining checks read the log and the
        // engine, not the controller.
        EXPECT_EQ(Controller::instance.get(), nullptr);
        EXPECT_GE(f.logged("stage 9999"), 1);
        EXPECT_EQ(f.copies("MoveIcon"), 0);
        // Nothing of the stage outlived the scene.
        EXPECT_EQ(f.h().engine().findAllWithTag("GreenPoint").size(), 0u);
    }
}

// The count of loads tells the story: 1 after the first play, then 2 for the new run's own load
// and 3 for its reload. The later frames must leave it at 3, or the scene would go on reloading
// itself.
TEST(PlaySetup, FirstPlayOfARunOnAPlayedDeviceReloadsOnceBehindTheSplash) {
    PlayFixture f({{2, kPlain}});
    // The very first play scene on this device: no reload.
    f.open(2);
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 1);
    // This stored value outlives a run and marks the device as played, while DestroySplash lives
    // only as long as the process. The reload needs the first to be set and the second to be
    // false.
    EXPECT_EQ(f.prefs().readInt(keys::kFirstTime), 1);
    EXPECT_TRUE(MainMenuManager::DestroySplash);
    EXPECT_EQ(f.logged("Reached"), 1);

    // A new run of the app on the same device: its first play scene shows the splash and
    // loads the play scene once more; the one after that stays.
    MainMenuManager::DestroySplash = false;
    f.open(2);
    // Gives the second load a frame to finish before the loads are counted.
    f.h().frame();
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 3);
    EXPECT_EQ(f.logged("Reached"), 3);
    f.h().frames(3);
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 3);
    EXPECT_FALSE(f.shown(f.c().Splash));
}

}  // namespace
}  // namespace spin
