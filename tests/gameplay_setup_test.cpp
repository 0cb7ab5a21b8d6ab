// The play scene's creation and first frame: stage, mode and budgets, the target counts and
// overlays, the speed-up indicator, hints and badges, goal icons, the tutorial's first step,
// buttons and toggles, and what a missing or broken stage does.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/PlayFixture.hpp"

namespace spin {
namespace {

using test::PlayFixture;
using test::ring;
using test::stage;
using test::target;

const std::string kPlain =
    stage(R"("TotalNumberOfMoves": 10, "TotalTimeInSeconds": 60, "ShootingBallDelay": 0.5,
                                    "RotatingBallSpeed": 40, "BallShootingSpeed": 3, "MinNumOfDaimondsToGet": 1)",
          {target("GreenPoint", 0, 100), target("Diamond", 0, -100), ring(300)});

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
        f.prefs().writeInt(keys::kGameOverExtraPurchase, k.retries);
        f.open(4, k.normalMode);
        Controller& c = f.c();
        EXPECT_EQ(c.stageNum, 4);
        EXPECT_EQ(c.normalMode, k.normalMode);
        EXPECT_EQ(c.moves, k.moves);
        EXPECT_EQ(c.totalMoves, k.moves);
        EXPECT_EQ(c.DestroyedBalls, k.moves);
        EXPECT_EQ(c.ballsLeft, k.moves);
        EXPECT_FLOAT_EQ(c.TotalTime, k.totalTime);
        EXPECT_FLOAT_EQ(c.devidedTime, k.totalTime / 10);
        EXPECT_EQ(c.TotalDevidedParts, 10);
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
    const std::optional<int> values[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& value : values) {
        SCOPED_TRACE(value ? std::to_string(*value) : "absent");
        PlayFixture f({{4, kPlain}});
        f.prefs().writeInt(keys::kCurrentLevel, 4);
        if (value) f.prefs().writeInt(keys::kNormalMode, *value);
        f.rt().scenes().load("GamePlay");
        f.h().frame();
        f.h().frame();
        const bool normal = value == 1;
        EXPECT_EQ(f.c().normalMode, normal);
        EXPECT_EQ(PlayFixture::shown(f.c().TotalTimeParent->parent()), !normal);
    }
}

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
    for (auto* shownPart : {&c.tutorialOverlay, &c.tutorialDummyHeaderTxt, &c.tutorialDummyRequirement,
                            &c.tutorialDummyRequirementTxt, &c.tutorialOkayButton})
        EXPECT_TRUE(f.shown(*shownPart)) << (*shownPart)->name();
    for (auto* hiddenPart : {&c.tutorialDummyShopButton, &c.tutorialDummyAbilityButton,
                             &c.tutorialDummyShopTxt, &c.tutorialDummyAbilityTxt})
        EXPECT_FALSE(f.shown(*hiddenPart)) << (*hiddenPart)->name();
}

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

TEST(PlaySetup, CountsTargetsAndAddsHiddenOverlaysToOrangeOnes) {
    const std::string s =
        stage(R"("TotalNumberOfMoves": 9)",
              {target("GreenPoint", 0, 100), target("GreenPoint", 0, 150), target("GreenPoint", 0, 200),
               target("OrangePoint", 100, 0, "OP"), target("Diamond", -100, 0), target("Diamond", -150, 0),
               target("OrangeGem", 0, -100, "OG"), target("BlackPoint", 200, 200)});
    PlayFixture f({{3, s}});
    f.open(3);
    Controller& c = f.c();
    EXPECT_EQ(c.totalGreenPoints, 4);
    EXPECT_EQ(c.totalGems, 3);
    EXPECT_EQ(c.totalMovesReqFor3Stars, 9);
    EXPECT_EQ(f.text(c.GreenPointReqTxt), "0/4");
    EXPECT_EQ(f.text(c.GemReqTxt), "0/0");

    SceneObject& op = f.part("OP");
    ASSERT_EQ(op.childCount(), 1);
    EXPECT_EQ(op.child(0)->name(), "PointOverlay");
    EXPECT_FALSE(op.child(0)->activeSelf());
    EXPECT_EQ(op.child(0)->localPosition(), Vec2{});
    EXPECT_EQ(op.child(0)->localScale(), (Vec2{0.5f, 0.5f}));
    SceneObject& og = f.part("OG");
    ASSERT_EQ(og.childCount(), 1);
    EXPECT_EQ(og.child(0)->name(), "GemOverlay");
    EXPECT_FALSE(og.child(0)->activeSelf());
    EXPECT_EQ(c.pointOrgSize, (Vec2{1, 1}));
}

TEST(PlaySetup, AnOrangePointsOverlayFollowsThePointsTurnAndSize) {
    nlohmann::json op = target("OrangePoint", 100, 0, "OP");
    op["rotation"] = 30;
    op["scale"] = {2, 3};
    PlayFixture f({{3, stage(R"("TotalNumberOfMoves": 9)", {op})}});
    f.open(3);
    SceneObject& point = f.part("OP");
    SceneObject* overlay = point.child(0);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NEAR(overlay->rotation(), point.rotation(), 1e-3);
    EXPECT_EQ(overlay->localScale(), (Vec2{1.0f, 1.5f}));
    EXPECT_EQ(f.c().pointOrgSize, (Vec2{2, 3}));
}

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
    const Case cases[] = {
        {"Off", R"("enableSpeedIncrement": false, "noOfTimesSpeedWillIncrease": 3)", false, 2, 0, -1},
        {"Defaults", R"("enableSpeedIncrement": true)", true, 2, 5, 0},
        {"Three",
         R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 3, "speedIncrementSetting": 7)", true,
         3, 7, 1},
        {"Four", R"("enableSpeedIncrement": true, "noOfTimesSpeedWillIncrease": 4)", true, 4, 5, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{5, stage(std::string(R"("TotalNumberOfMoves": 3, )") + k.fields)}});
        f.open(5);
        Controller& c = f.c();
        EXPECT_EQ(c.isSpeedIncrementAllowed, k.allowed);
        EXPECT_EQ(f.shown(c.SpeedIncrementIndicator), k.allowed);
        EXPECT_EQ(c.speedIncrementTime, k.time);
        EXPECT_EQ(c.speedIncrementAmount, k.amount);
        if (!k.allowed) continue;
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(c.speedIncrementGraySets->child(row)->activeSelf(), row == k.grayRow);
        EXPECT_EQ(f.shownChildren(c.speedIncrementBlueSetsFor2) +
                      f.shownChildren(c.speedIncrementBlueSetsFor3) +
                      f.shownChildren(c.speedIncrementBlueSetsFor4),
                  0);
    }
}

TEST(PlaySetup, HintsAndBadgesFollowStageModeAndContents) {
    struct Case {
        const char* name;
        int stageNum;
        bool normalMode;
        bool orangePoint;
        bool speedUps;
        const char* shown;  // the hints and badges shown, in a fixed order
    };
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
        std::vector<nlohmann::json> parts = {target("GreenPoint", 0, 100)};
        if (k.orangePoint) parts.push_back(target("OrangePoint", 0, -100));
        const std::string fields = std::string(R"("TotalNumberOfMoves": 3, "enableSpeedIncrement": )") +
                                   (k.speedUps ? "true" : "false");
        PlayFixture f({{k.stageNum, stage(fields, parts)}});
        f.open(k.stageNum, k.normalMode);
        Controller& c = f.c();
        std::string seen;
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
            EXPECT_EQ(c.stageSpecialityDoubleButton->child(1)->activeSelf(), k.stageNum == 52);
        }
    }
}

TEST(PlaySetup, TheSpeedHintOfStage101GoesAwayAfterSixSecondsOfPlay) {
    PlayFixture f({{101, stage(R"("TotalNumberOfMoves": 3, "enableSpeedIncrement": true)")}});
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
    EXPECT_TRUE(f.shown(c.stageSpecialitySpeedButton));
}

TEST(PlaySetup, GoalIconsShowWhichKindsOfTargetTheStageHolds) {
    struct Case {
        const char* name;
        int G, OP, D, OG;
        Sprite pointIcon, gemIcon;
    };
    const Sprite untouched{};
    const Case cases[] = {
        {"Both", 1, 1, 1, 1, test::sprites::GreenOrangeBar, test::sprites::YellowOrangeGem},
        {"PlainOnly", 2, 0, 1, 0, test::sprites::GreenBar, test::sprites::YellowGem},
        {"OrangeOnly", 0, 1, 0, 2, test::sprites::OrangeBar, test::sprites::OrangeGemIcon},
        {"NoGems", 1, 0, 0, 0, test::sprites::GreenBar, untouched},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<nlohmann::json> parts;
        float x = -300;
        auto add = [&](const char* tag, int n) {
            for (int i = 0; i < n; ++i, x += 80) parts.push_back(target(tag, x, 0));
        };
        add("GreenPoint", k.G);
        add("OrangePoint", k.OP);
        add("Diamond", k.D);
        add("OrangeGem", k.OG);
        PlayFixture f({{8, stage(R"("TotalNumberOfMoves": 3)", parts)}});
        f.open(8);
        EXPECT_EQ(f.c().greenBarReq->get<Image>()->sprite, k.pointIcon);
        EXPECT_EQ(f.c().yellowGemReq->get<Image>()->sprite, k.gemIcon);
    }
}

TEST(PlaySetup, InvincibilityButtonShowsTheModesCharges) {
    struct Case {
        const char* name;
        bool normalMode;
        int normalCharges, timeCharges;
        bool usable;
        Sprite face;
        const char* count;
    };
    const Case cases[] = {
        {"NormalWithCharge", true, 2, 0, true, test::sprites::InvincibilityBall, "2"},
        {"NormalWithout", true, 0, 3, false, test::sprites::InvincNoBall, "0"},
        {"TimeWithCharge", false, 0, 1, true, test::sprites::InvincibilityTime, "1"},
        {"TimeWithout", false, 5, 0, false, test::sprites::InvincTimeNo, "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f({{2, kPlain}});
        f.prefs().writeInt(keys::kInvincibility, k.normalCharges);
        f.prefs().writeInt(keys::kInvincibilityTime, k.timeCharges);
        f.open(2, k.normalMode);
        Controller& c = f.c();
        EXPECT_EQ(c.InvincibilityBtn->interactable, k.usable);
        EXPECT_EQ(c.InvincibilityBtn->object().get<Image>()->sprite, k.face);
        EXPECT_EQ(f.text(c.invincibilityText), k.count);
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
        for (size_t i = 0; i < c.SoundOn.size(); ++i) {
            EXPECT_EQ(f.shown(c.SoundOn[i]), sound == 1);
            EXPECT_EQ(f.shown(c.SoundOff[i]), sound == 0);
        }
        EXPECT_EQ(f.sound().object().activeSelf(), sound == 1);
    }
}

TEST(PlaySetup, ASoundOffListShorterThanSoundOnLeavesTheMissingFacesAlone) {
    PlayFixture f({{2, kPlain}});
    f.prefs().writeInt(keys::kSound, 1);
    // Built by hand: drop one face before the scene is placed is not possible from here, so
    // shorten the list after the first frame and switch.
    f.open(2);
    f.c().SoundOff.pop_back();
    f.c().OnButtonClick("SoundOn");
    EXPECT_FALSE(f.shown(f.c().SoundOn[1]));
    EXPECT_EQ(f.prefs().readInt(keys::kSound), 0);
}

TEST(PlaySetup, GemLabelsShowTheBalance) {
    PlayFixture f({{2, kPlain}});
    f.prefs().writeInt(keys::kGems, 321);
    f.open(2);
    for (auto& l : f.c().gemsText) EXPECT_EQ(f.text(l), "321");
    for (auto& l : f.c().currentCoinTexts) EXPECT_EQ(f.text(l), "321");
}

TEST(PlaySetup, BackgroundFollowsTheStageAndFallsBackToTheFirst) {
    struct Case {
        const char* name;
        int index;
        Sprite expected;
        bool logged;
    };
    const Case cases[] = {
        {"Second", 1, test::sprites::Background1, false},
        // The stages may name six backgrounds; this scene has only three.
        {"PastTheScenesList", 4, test::sprites::Background0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayFixture f(
            {{6, stage(R"("TotalNumberOfMoves": 3, "StageBackgroundColor": )" + std::to_string(k.index))}});
        f.open(6);
        EXPECT_EQ(f.c().Background->get<Image>()->sprite, k.expected);
        EXPECT_EQ(f.logged("StageBackgroundColor"), k.logged ? 1 : 0);
    }
}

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
        std::map<int, std::string> files;
        if (!k.file.empty()) files[9] = k.file;
        PlayFixture f(files);
        f.open(9);
        EXPECT_EQ(f.activeScene(), "MainMenu");
        EXPECT_EQ(Controller::instance.get(), nullptr);
        EXPECT_GE(f.logged("stage 9"), 1);
        EXPECT_EQ(f.copies("MoveIcon"), 0);
        // Nothing of the stage outlived the scene.
        EXPECT_EQ(f.h().engine().findAllWithTag("GreenPoint").size(), 0u);
    }
}

TEST(PlaySetup, FirstPlayOfARunOnAPlayedDeviceReloadsOnceBehindTheSplash) {
    PlayFixture f({{2, kPlain}});
    // The very first play scene on this device: no reload.
    f.open(2);
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 1);
    EXPECT_EQ(f.prefs().readInt(keys::kFirstTime), 1);
    EXPECT_TRUE(MainMenuManager::DestroySplash);
    EXPECT_EQ(f.logged("Reached"), 1);

    // A new run of the app on the same device: its first play scene shows the splash and
    // loads the play scene once more; the one after that stays.
    MainMenuManager::DestroySplash = false;
    f.open(2);
    f.h().frame();
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 3);
    EXPECT_EQ(f.logged("Reached"), 3);
    f.h().frames(3);
    EXPECT_EQ(f.logged("scene \"GamePlay\" loaded"), 3);
    EXPECT_FALSE(f.shown(f.c().Splash));
}

}  // namespace
}  // namespace spin
