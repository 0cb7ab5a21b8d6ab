#pragma once
// A play scene for rule tests. The scene list is 0 "Entry" (the record stores), 1 "MainMenu"
// (empty) and 2 "GamePlay": a scene built here with every scene reference of the controller
// set to a plain object, a real sound manager, and stage files that the test writes.
//
//   PlayFixture f({{3, test::stage(R"("TotalNumberOfMoves": 5)", {test::target("GreenPoint", 0, 0)})}});
//   f.open(3);                      // the keys the level grid writes, then the play scene
//   f.c().ShootBall();
//
// Stages are written into a folder of their own that stands in front of the built assets (it
// links everything else of them), so sprites, sounds and templates are the game's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineAccess.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/audio/SoundManagerTemplate.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/AutoDestroy.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/Animator.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

// ---- Stage files ---------------------------------------------------------------------

// A target or hazard: its sprite and a round collider, named after its tag and place unless a
// name is given. Stages keep everything within 400 units of the centre.
inline nlohmann::json target(const std::string& tag, float x, float y, std::string name = {}) {
    if (name.empty())
        name = tag + "@" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    return {
        {"name", name},
        {"tag", tag},
        {"position", {x, y}},
        {"components", {{{"type", "Image"}, {"sprite", tag}}, {{"type", "CircleCollider"}, {"radius", 34}}}}};
}
// A ring (arc) around the stage centre, tagged "Maze" unless told otherwise.
inline nlohmann::json ring(float radius, float startAngle = 0, float sweep = 360, float thickness = 26,
                           const std::string& tag = "Maze") {
    return {{"name", "Ring" + std::to_string(static_cast<int>(radius))},
            {"tag", tag},
            {"components",
             {{{"type", "ArcCollider"},
               {"radius", radius},
               {"thickness", thickness},
               {"startAngle", startAngle},
               {"sweep", sweep}}}}};
}
// A straight wall: a box at a place.
inline nlohmann::json wall(float x, float y, float w, float h, const std::string& tag = "Maze",
                           const std::string& name = "Wall") {
    return {{"name", name},
            {"tag", tag},
            {"position", {x, y}},
            {"components", {{{"type", "BoxCollider"}, {"size", {w, h}}}}}};
}
// A stage root: MazeScript with the given fields (JSON members, without braces) and parts.
// Without parts the stage holds one point at its centre, as every stage needs a target; balls
// fly unless the fields say how fast.
inline std::string stage(const std::string& mazeFields, std::vector<nlohmann::json> parts = {}) {
    nlohmann::json maze = nlohmann::json::parse("{" + mazeFields + "}");
    maze["type"] = "MazeScript";
    // Every stage has both budgets and a launch speed.
    if (!maze.contains("BallShootingSpeed")) maze["BallShootingSpeed"] = 1;
    if (!maze.contains("TotalTimeInSeconds")) maze["TotalTimeInSeconds"] = 60;
    if (!maze.contains("TotalNumberOfMoves")) maze["TotalNumberOfMoves"] = 10;
    if (parts.empty()) parts.push_back(target("GreenPoint", 0, 0, "Filler"));
    nlohmann::json root = {
        {"name", "Stage"}, {"tag", "Untagged"}, {"components", {maze}}, {"children", parts}};
    return root.dump(2);
}

// A stage file of tests/fixtures/flight, by name ("Straight").
inline std::string flightStage(const std::string& name) {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/flight/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "no fixture stage " << name;
    return text.str();
}

// ---- The play scene --------------------------------------------------------------------

// Handles that stand for the scene's sprites: the rules only swap them.
namespace sprites {
inline const Sprite OrangePoint{9001}, orangeGlowPoint{9002}, OrangeGem{9003}, OrangeGlowGem{9004};
inline const Sprite InvincibilityBall{9011}, InvincNoBall{9012}, InvincibilityTime{9013}, InvincTimeNo{9014};
inline const Sprite GreenBar{9021}, OrangeBar{9022}, GreenOrangeBar{9023};
inline const Sprite YellowGem{9031}, OrangeGemIcon{9032}, YellowOrangeGem{9033};
inline const Sprite Background0{9041}, Background1{9042}, Background2{9043};
}  // namespace sprites

struct PlayOptions {
    int clockSegments = 10;
    int maxLevels = 20;  // MaxLevels of the normal-mode store
    int soundFaces = 2;  // entries of SoundOn and SoundOff
};

class PlayFixture {
public:
    explicit PlayFixture(std::map<int, std::string> stages, PlayOptions options = {}) : options_(options) {
        // The flags live for the process; every test starts a fresh run.
        MainMenuManager::DestroySplash = false;
        MainMenuManager::normalModeHomePressed = false;
        MainMenuManager::timeModeHomePressed = false;
        writeAssets(stages);

        HarnessOptions o;
        o.assetFolder = assets_.path();
        o.onStart = [](Runtime& rt) { registerGameAssets(rt); };
        // The house network, for the tests that place an ad manager.
        o.adNetwork = HouseNetwork::factory(HouseSettings{});
        o.scenes = {{"Entry",
                     [this](Scene&, Runtime& rt) {
                         SceneObject* records = rt.create("Records");
                         records->add<DataPersistance>()->MaxLevels = options_.maxLevels;
                         records->add<DataPersistanceCountDown>()->MaxLevels = options_.maxLevels;
                     }},
                    {"MainMenu", [](Scene&, Runtime&) {}},
                    {"GamePlay", [this](Scene&, Runtime& rt) { buildPlayScene(rt); }}};
        harness_ = std::make_unique<Harness>(std::move(o));
        // As the menu's first run leaves it: sound on.
        prefs().writeInt(keys::kSound, 1);
    }

    Harness& h() { return *harness_; }
    Runtime& rt() { return harness_->runtime(); }
    Preferences& prefs() { return harness_->runtime().prefs(); }
    Controller& c() {
        Controller* c = Controller::instance.get();
        EXPECT_NE(c, nullptr) << "no play scene is open";
        return *c;
    }
    const std::string& activeScene() { return rt().scenes().activeName(); }

    // Writes what the level grid writes, opens the play scene and runs its first frame.
    void open(int stageNum, bool normalMode = true, bool tutorial = false) {
        prefs().writeInt(keys::kTutorial, tutorial ? 1 : 0);
        prefs().writeInt(keys::kCurrentLevel, stageNum);
        prefs().writeInt(keys::kNormalMode, normalMode ? 1 : 0);
        rt().scenes().load("GamePlay");
        h().frame();  // the load is carried out at the end of this frame
        h().frame();  // the controller's first frame
    }

    // A ball as a shot makes it, placed at `at` (world), after its first frame; held where it
    // is unless it may fly, so that it touches only what the test says.
    ShootBall& ball(Vec2 at = {0, -800}, bool flies = false) {
        SceneObject* b = rt().instantiate(c().Ball, c().StageParent.get(), at, 0.0f);
        h().frame();
        if (!flies) b->get<Body>()->setVelocity({});
        return *b->get<ShootBall>();
    }
    // Delivers one contact of the ball with a stage object, as the physics step would: not
    // while either side is being destroyed.
    static void touch(ShootBall& ball, SceneObject& other) {
        if (ball.object().isBeingDestroyed() || other.isBeingDestroyed()) return;
        Contact k;
        k.other = &other;
        EngineAccess::callContact(ball, k);
    }
    // A stage part by name.
    SceneObject& part(const std::string& name) {
        SceneObject* found = findBelow(c().stage(), name);
        EXPECT_NE(found, nullptr) << "no stage part " << name;
        return *found;
    }
    static SceneObject* findBelow(SceneObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name && root->alive()) return root;
        for (auto& ch : root->children())
            if (SceneObject* f = findBelow(ch.get(), name)) return f;
        return nullptr;
    }
    static int shownChildren(const Ref<SceneObject>& o) {
        int n = 0;
        for (int i = 0; o && i < o->childCount(); ++i) n += o->child(i)->activeSelf();
        return n;
    }
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    template <class T>
    static std::string text(const Ref<T>& label) {
        return label ? label->text() : "<missing>";
    }
    static int count(SceneObject* root, const std::string& name) {
        if (!root) return 0;
        int n = root->alive() && root->name() == name;
        for (auto& ch : root->children()) n += count(ch.get(), name);
        return n;
    }
    // Copies of a template of that name anywhere in the active scene.
    int copies(const std::string& name) {
        int n = 0;
        for (Scene* s : h().engine().loadedScenes())
            for (auto& r : s->roots()) n += count(r.get(), name);
        return n;
    }
    // Log lines that contain the piece.
    int logged(std::string_view piece) const {
        int n = 0;
        for (auto& l : harness_->log()) n += l.find(piece) != std::string::npos;
        return n;
    }
    // Plays of a sound file ("shoot.wav") so far.
    size_t plays(std::string_view file) { return h().audio().plays(file).size(); }
    SoundManager& sound() { return *SoundManager::instance.get(); }

private:
    void writeAssets(const std::map<int, std::string>& stages) {
        namespace fs = std::filesystem;
        const fs::path built = SPIN_TEST_ASSET_DIR;
        for (auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "Stages")
                fs::create_directory_symlink(entry.path(),
                                             fs::path(assets_.path()) / entry.path().filename());
        fs::create_directories(fs::path(assets_.path()) / "Stages");
        for (auto& [n, json] : stages)
            std::ofstream(fs::path(assets_.path()) / "Stages" / ("Stage" + std::to_string(n) + ".json"))
                << json;
    }

    static SceneObject* make(Runtime& rt, const std::string& name, SceneObject* parent, bool active = true) {
        SceneObject* o = rt.create(name, parent);
        o->setActive(active);
        return o;
    }
    static void children(Runtime& rt, SceneObject* parent, int n, const std::string& prefix,
                         bool active = true) {
        for (int i = 0; i < n; ++i) make(rt, prefix + std::to_string(i), parent, active);
    }
    template <class T = Text>
    static T* label(Runtime& rt, const std::string& name, SceneObject* parent) {
        return make(rt, name, parent)->add<T>();
    }
    static Template plain(const std::string& name, float lifetime = 0.0f, Vec2 scale = {1, 1}) {
        return {name, [lifetime, scale](SceneObject& root) {
                    root.setLocalScale(scale);
                    if (lifetime > 0.0f) root.add<AutoDestroy>()->Time = lifetime;
                }};
    }

    void buildPlayScene(Runtime& rt) {
        rt.instantiate(soundManagerTemplate(rt.assets()));

        SceneObject* root = make(rt, "GamePlayRoot", nullptr);
        auto* animator = root->add<Animator>();
        animator->addState({"CameraFakeShakeEffect",
                            0.3f,
                            false,
                            {{AnimProperty::OffsetX, {{0, 0}, {0.15f, 8}, {0.3f, 0}}}}});

        SceneObject* stageParent = make(rt, "StageParent", root);
        SceneObject* centre = make(rt, "Point", root);
        SceneObject* launcher = make(rt, "Launcher", root);
        launcher->setLocalPosition({0, -470});
        auto* c = launcher->add<Controller>();
        c->point = centre;
        c->StageParent = stageParent;

        SceneObject* ui = make(rt, "UI", root);
        SceneObject* bg = make(rt, "Background", ui);
        bg->add<Image>();
        c->Background = bg;
        c->Backgrounds = {sprites::Background0, sprites::Background1, sprites::Background2};

        c->Ball = {"Ball", [](SceneObject& b) {
                       auto* body = b.add<Body>(BodyType::Dynamic);
                       body->setBullet(true);
                       body->setFixedRotation(true);
                       b.add<CircleCollider>(22.0f);
                       b.add<ShootBall>();
                   }};

        // The clock: segments under a row, the row under the (hidden) display.
        SceneObject* clock = make(rt, "ClockDisplay", ui, false);
        SceneObject* row = make(rt, "ClockRow", clock);
        children(rt, row, options_.clockSegments, "Segment");
        for (int i = 0; i < row->childCount(); ++i) row->child(i)->setLocalPosition({60.0f * i, 0});
        c->TotalTimeParent = row;
        c->TotalTimeBallSprite = make(rt, "ClockBall", clock);
        c->timeParticleSpawnerParent = make(rt, "ClockEffects", ui);
        c->ballRemovedEffectParticle = plain("SegmentEffect");
        c->clockEffectParticle = plain("ClockEffect");

        // Speed-ups.
        c->SpeedIncrementIndicator = make(rt, "SpeedIndicator", ui, false);
        SceneObject* gray = make(rt, "GraySets", c->SpeedIncrementIndicator.get());
        children(rt, gray, 3, "Gray");
        c->speedIncrementGraySets = gray;
        const int lit[] = {2, 3, 4};
        Ref<SceneObject>* blue[] = {&c->speedIncrementBlueSetsFor2, &c->speedIncrementBlueSetsFor3,
                                    &c->speedIncrementBlueSetsFor4};
        for (int i = 0; i < 3; ++i) {
            SceneObject* set = make(rt, "BlueFor" + std::to_string(lit[i]), c->SpeedIncrementIndicator.get());
            children(rt, set, lit[i], "Blue");
            *blue[i] = set;
        }

        // Invincibility.
        c->invincibilityParent = make(rt, "InvincibilityParent", ui);
        c->invincibilityTemplate = plain("InvincibilityVisual");
        c->InvincibilityBallSprite = sprites::InvincibilityBall;
        c->InvincNoBallSprite = sprites::InvincNoBall;
        c->InvincibilityTimeSprite = sprites::InvincibilityTime;
        c->InvincTimeNoSprite = sprites::InvincTimeNo;
        SceneObject* invButton = make(rt, "InvincibilityBtn", ui);
        invButton->add<Image>();
        c->InvincibilityBtn = invButton->add<Button>();
        c->InvincibilityBtn->command = "InvincibilityBall";
        c->invincibilityText = label(rt, "InvincibilityCount", invButton);
        c->unlimitedTimeText = make(rt, "UnlimitedTime", invButton);
        c->unlimitedShotsText = make(rt, "UnlimitedShots", invButton);

        // Moves.
        SceneObject* movesRow = make(rt, "Moves", ui);
        movesRow->add<RectTransform>()->setFixed({0.5f, 0.5f}, {0, 800}, {900, 80});
        movesRow->add<GridLayout>()->columns = 20;
        c->movesParent = movesRow;
        c->ballSpriteTemplate = {"MoveIcon", [](SceneObject& o) { o.add<RectTransform>(); }};

        // Orange targets.
        c->blinkingOrangeGemTemplate = plain("GemOverlay", 0.0f, {0.5f, 0.5f});
        c->blinkingOrangePointTemplate = plain("PointOverlay", 0.0f, {0.5f, 0.5f});
        c->OrangeGem = sprites::OrangeGem;
        c->OrangeGlowGem = sprites::OrangeGlowGem;
        c->OrangePoint = sprites::OrangePoint;
        c->orangeGlowPoint = sprites::orangeGlowPoint;

        // Effects.
        c->circleParticleEffect = {"CircleBurst", [](SceneObject& o) {
                                       o.add<Body>(BodyType::Dynamic);
                                       o.add<AutoDestroy>()->Time = 1.0f;
                                   }};
        c->circleEffectParent = make(rt, "Bursts", ui);
        c->ballBreakEffect = plain("BallBreak", 0.5f);
        c->yellowGlow = plain("YellowGlow", 0.5f);

        // Panels.
        c->starsParent = make(rt, "Stars", ui);
        children(rt, c->starsParent.get(), 3, "Star", false);
        SceneObject* gems = make(rt, "Gems", ui);
        c->GemsObject = gems;
        c->gemsText = {label(rt, "GemsText", gems), label(rt, "GemsText2", ui)};
        c->currentCoinTexts = {label<StyledText>(rt, "ShopGems", ui)};

        SceneObject* complete = make(rt, "LevelCompletePanel", ui, false);
        complete->add<Group>();
        c->LevelCompletePanel = complete;
        make(rt, "Title", complete);
        make(rt, "Ribbon", complete);
        SceneObject* box = make(rt, "ResultBox", complete);
        auto* boxRect = box->add<RectTransform>();
        boxRect->anchorMin = {0, 0};
        boxRect->anchorMax = {1, 1};
        boxRect->setOffsetMax({-40, 300});
        SceneObject* first = make(rt, "StageLine", box);
        first->setLocalPosition({-120, 200});
        label(rt, "Message", box)->setText("Level Completed");
        children(rt, box, 3, "Extra");
        c->lvlCompleteCurrentStageText = label<StyledText>(rt, "StageNumber", complete);
        c->NextStageBtn = make(rt, "NextStage", complete);

        SceneObject* failed = make(rt, "LevelFailedPanel", ui, false);
        c->LevelFailedPanel = failed;
        make(rt, "Title", failed);
        SceneObject* failBox = make(rt, "FailBox", failed);
        label(rt, "Heading", failBox)->setText("Out of moves");
        children(rt, failBox, 6, "Line");
        label(rt, "Message", failBox);  // child 7: the line that says how close the player came
        children(rt, failBox, 3, "Tail");
        c->gameOverCurrentStageText = label<StyledText>(rt, "StageNumber", failed);
        SceneObject* retry = make(rt, "RetrySection", failed, false);
        make(rt, "NormalOffer", retry);
        make(rt, "TimeOffer", retry);
        label(rt, "RetryCount", retry);
        c->retrySection = retry;

        c->PausePanel = make(rt, "PausePanel", ui, false);
        c->pauseCurrentStageText = label<StyledText>(rt, "StageNumber", c->PausePanel.get());
        c->ShopPanel = make(rt, "ShopPanel", ui, false);
        SceneObject* adButton = make(rt, "RewardedAd", c->ShopPanel.get());
        c->rewardedVideoADBtn = adButton->add<Button>();
        c->GamePlayBtns = make(rt, "GamePlayBtns", ui);
        c->starsReqPanel = make(rt, "StarsReqPanel", ui, false);
        c->overlay = make(rt, "Overlay", ui, false);
        c->Instructions = make(rt, "Instructions", ui, false);
        c->Splash = make(rt, "Splash", ui, false);
        c->PauseButton = make(rt, "PauseButton", c->GamePlayBtns.get())->add<Button>();
        c->HomeButton = make(rt, "HomeButton", c->GamePlayBtns.get())->add<Button>();
        c->LevelNumText = label(rt, "LevelNum", ui);
        c->levelText = label(rt, "LevelCaption", ui);
        c->tutorialText = make(rt, "TutorialCaption", ui, false)->add<Text>();
        for (int i = 0; i < options_.soundFaces; ++i) {
            c->SoundOn.push_back(make(rt, "SoundOn" + std::to_string(i), ui));
            c->SoundOff.push_back(make(rt, "SoundOff" + std::to_string(i), ui));
        }
        c->GemReqTxt = label(rt, "GemReq", ui);
        c->GreenPointReqTxt = label(rt, "PointReq", ui);
        c->greenBarReq = make(rt, "PointGoalIcon", ui);
        c->greenBarReq->add<Image>();
        c->yellowGemReq = make(rt, "GemGoalIcon", ui);
        c->yellowGemReq->add<Image>();
        c->sprGreenBar = sprites::GreenBar;
        c->sprOrangeBar = sprites::OrangeBar;
        c->sprGreenOrangeBar = sprites::GreenOrangeBar;
        c->sprYellowGem = sprites::YellowGem;
        c->sprOrangeGem = sprites::OrangeGemIcon;
        c->sprYellowOrangeGem = sprites::YellowOrangeGem;

        // Hints and badges.
        c->stage1TimeModeInstText = make(rt, "Stage1TimeHint", ui, false);
        c->stage16NormalModeInstText = make(rt, "Stage16Hint", ui, false);
        c->stage51NormalModeInstText = make(rt, "Stage51Hint", ui, false);
        c->stage52NormalModeInsText = make(rt, "Stage52Hint", ui, false);
        c->stage101InstructionsText = make(rt, "Stage101Hint", ui, false);
        c->stageSpecialityDoubleButton = make(rt, "DoubleBadge", ui, false);
        children(rt, c->stageSpecialityDoubleButton.get(), 2, "Face");
        c->stageSpecialitySpeedButton = make(rt, "SpeedBadge", ui, false);

        // Tutorial.
        SceneObject* tutorial = make(rt, "Tutorial", ui, false);
        c->tutorialPanelParent = tutorial;
        Ref<SceneObject>* parts[] = {
            &c->tutorialOverlay,         &c->tutorialDummyHeaderTxt,     &c->tutorialDummyRequirement,
            &c->tutorialDummyShopButton, &c->tutorialDummyAbilityButton, &c->tutorialDummyRequirementTxt,
            &c->tutorialDummyShopTxt,    &c->tutorialDummyAbilityTxt,    &c->tutorialOkayButton};
        const char* names[] = {"Overlay",        "Header",  "Requirement", "ShopButton", "AbilityButton",
                               "RequirementTxt", "ShopTxt", "AbilityTxt",  "Okay"};
        for (int i = 0; i < 9; ++i) *parts[i] = make(rt, names[i], tutorial);
    }

    PlayOptions options_;
    TempFolder assets_;
    std::unique_ptr<Harness> harness_;
};

}  // namespace spin::test
