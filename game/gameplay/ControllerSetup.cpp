// The controller's creation and first frame: the stage, the mode and budgets, the tutorial's
// first step, the speed-up indicator, the move row or the clock, the target counts and the
// blinking overlays, the interface's labels, buttons and hints; and the two small timed
// steps Delay and DisableInstText.
#include <string>

#include "game/audio/SoundManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Runtime.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

using namespace sceneops;

Ref<Controller> Controller::instance;

namespace {

// Wait between placing the move icons and Delay switching their grid off.
constexpr float kDelaySeconds = 0.2f;
constexpr float kHintSeconds = 6.0f;
// The stage numbers the hints and badges are written for.
constexpr int kDoubleHintStage = 51;
constexpr int kDoubleIntroStage = 52;
constexpr int kSpeedHintStage = 101;
constexpr int kSixteenHintStage = 16;

}  // namespace

// Every multiple of 50 from -400 to 400, once each, in no sorted order.
Controller::Controller()
    : randomSpawnValues{-400, 400,  -350, 350, -300, 300, -250, 250, -200,
                        200,  -150, 150,  0,   -100, 100, -50,  50} {}

// ---- Creation --------------------------------------------------------------------------

void Controller::onCreate() {
    // The first controller keeps the place; a second one does not replace it. ShootBall reaches
    // the rules through this reference.
    if (!instance) instance = this;

    // Has to run before placeStage and copyStageSettings, which use the stageNum, ownStage_ and
    // retryDone it sets.
    setUpTutorialOrLevel();
    // Until the stage is in place nothing else can be set up; a missing or broken stage
    // sends the player back to the menu with nothing half-built.
    if (!placeStage()) return;

    const MazeScript& maze = *stage_->get<MazeScript>();
    copyStageSettings(maze);
    // Only a stored 1 selects normal mode; another value gives the mode played against the clock.
    normalMode = runtime().prefs().readInt(keys::kNormalMode) == 1;
    setUpSpeedIndicator(maze);
}

void Controller::onDestroy() {
    // A controller that never became the instance must not clear the reference to the one that
    // did.
    if (instance.get() == this) instance.reset();
}

// A kTutorial value above 0 starts the tutorial on stage 1; otherwise the saved level or the
// player's own stage is set up and the function returns early. The tutorial path reads neither
// ownStage_ nor retryDone from the preferences.
void Controller::setUpTutorialOrLevel() {
    Preferences& prefs = runtime().prefs();
    if (prefs.readInt(keys::kTutorial) <= 0) {
        stageNum = prefs.readInt(keys::kCurrentLevel);
        ownStage_ = prefs.readInt(keys::kPlayerStage, 0);
        setShown(HomeButton, false);
        setShown(PauseButton, true);
        setShown(GemsObject, true);
        setText(LevelNumText, std::to_string(stageNum));
        retryDone = prefs.readInt(keys::kGameOverExtraPurchase, 0);
        return;
    }
    stageNum = 1;
    setShown(HomeButton, false);
    setShown(PauseButton, false);
    setShown(GemsObject, false);
    setShown(levelText, false);
    setShown(LevelNumText, false);
    setShown(invincibilityText, false);
    setShown(tutorialText, true);
    // Comes before the calls that show the first step, since it would hide again any of those
    // objects that are children of this panel.
    setAllChildrenShown(tutorialPanelParent, false);
    isInTutorial = true;
    setShown(tutorialPanelParent, true);
    setShown(tutorialOverlay, true);
    setShown(tutorialDummyHeaderTxt, true);
    setShown(tutorialDummyRequirement, true);
    setShown(tutorialDummyRequirementTxt, true);
    setShown(tutorialOkayButton, true);
}

// Sets stage_ only once the copy is in place and known to carry a MazeScript, because onCreate
// dereferences that component without a check. On failure it asks for the main menu and returns
// false, and onCreate stops there.
bool Controller::placeStage() {
    // The loader has checked the stage (a MazeScript on its root among the rest) and logged
    // why when it refuses one.
    const Template* stage = playingOwnStage() ? loadOwnStage() : loadStage(runtime(), stageNum);
    SceneObject* root = stage ? runtime().instantiate(*stage, object().parent()) : nullptr;
    if (!root || !root->get<MazeScript>()) {
        // The copy already exists in the scene at this point, so a root without a MazeScript has
        // to be removed again.
        if (root) runtime().destroy(root);
        loadMainMenu();
        return false;
    }
    root->setParent(StageParent.get(), false);
    root->setLocalPosition({});
    stage_ = root;
    return true;
}

// Fills the controller's working values from the stage record and adds what retryDone grants: one
// move and five seconds for each unit. A stage with 20 moves and 40 seconds and a retryDone of 2
// starts with 22 moves and 50 seconds.
void Controller::copyStageSettings(const MazeScript& maze) {
    rotatingBallSpeed = maze.RotatingBallSpeed;
    shootBallDelay = maze.ShootingBallDelay;
    moves = totalMoves = maze.TotalNumberOfMoves;
    TotalTime = static_cast<float>(maze.TotalTimeInSeconds);
    if (retryDone >= 1) {
        totalMoves += retryDone;
        moves += retryDone;
        TotalTime = static_cast<float>(maze.TotalTimeInSeconds + 5 * retryDone);
    }
    minNumOfDiamondsToGet = maze.MinNumOfDaimondsToGet;
    ballShootingSpeed = maze.BallShootingSpeed;
    // Has to follow the retry bonus, so that the extra balls are counted. DestroyedBalls runs
    // downwards despite its name: ShootBall takes one off for each ball that ends, and uses the
    // rest to tell whether the last ball is deciding the level.
    DestroyedBalls = ballsLeft = moves;

    if (Image* background = imageOf(Background.get()); background && !Backgrounds.empty()) {
        int index = maze.StageBackgroundColor;
        // The test is made on the signed index, because a negative value cast to size_t would
        // become a huge one.
        if (index < 0 || index >= static_cast<int>(Backgrounds.size())) {
            runtime().log().error("stage " + std::to_string(stageNum) + ": StageBackgroundColor " +
                                  std::to_string(index) + " is not one of the " +
                                  std::to_string(Backgrounds.size()) + " backgrounds; background 0 is used");
            index = 0;
        }
        background->sprite = Backgrounds[static_cast<size_t>(index)];
    }
}

void Controller::setUpSpeedIndicator(const MazeScript& maze) {
    if (!maze.enableSpeedIncrement) {
        isSpeedIncrementAllowed = false;
        setShown(SpeedIncrementIndicator, false);
        return;
    }
    isSpeedIncrementAllowed = true;
    setShown(SpeedIncrementIndicator, true);
    speedIncrementTime = maze.noOfTimesSpeedWillIncrease;
    speedIncrementAmount = maze.speedIncrementSetting;
    // All rows are hidden first, then one gray row is chosen by the number of speed-ups less 2, so
    // 3 speed-ups show child 1. For 1 or 5, which the stage check also accepts, no row is shown.
    for (auto* set : {&speedIncrementGraySets, &speedIncrementBlueSetsFor2, &speedIncrementBlueSetsFor3,
                      &speedIncrementBlueSetsFor4})
        setAllChildrenShown(*set, false);
    // The indicator has unlit rows for 2, 3 and 4 speed-ups only.
    if (speedIncrementTime >= 2 && speedIncrementTime <= 4)
        setChildShown(speedIncrementGraySets, speedIncrementTime - 2, true);
}

// ---- First frame -----------------------------------------------------------------------

void Controller::onFirstFrame() {
    // Without a placed stage there are no targets to count and no budgets to show.
    if (!stageLoaded()) return;
    runtime().log().info(object().name() + "****************");

    if (normalMode) {
        placeMoveIcons();
        callLater("Delay", kDelaySeconds, [this] { Delay(); });
        if (InvincibilityBtn) setSprite(&InvincibilityBtn->object(), InvincibilityBallSprite);
    } else {
        if (TotalTimeParent) setShown(TotalTimeParent->parent(), true);
        if (InvincibilityBtn) setSprite(&InvincibilityBtn->object(), InvincibilityTimeSprite);
        if (stageNum == 1) setShown(stage1TimeModeInstText, true);
    }

    // The targets are counted before any ball can touch them: ShootBall retags an orange target as
    // GreenPoint or Diamond on its first hit, which would shift a later count.
    const std::vector<SceneObject*> greens = runtime().findAllWithTag("GreenPoint");
    const std::vector<SceneObject*> orangePoints = runtime().findAllWithTag("OrangePoint");
    const std::vector<SceneObject*> gems = runtime().findAllWithTag("Diamond");
    const std::vector<SceneObject*> orangeGems = runtime().findAllWithTag("OrangeGem");
    const int G = static_cast<int>(greens.size()), OP = static_cast<int>(orangePoints.size());
    const int D = static_cast<int>(gems.size()), OG = static_cast<int>(orangeGems.size());
    totalGreenPoints = G + OP;
    totalGems = D + OG;
    // An orange target costs two balls, one to arm it and one to collect it. With 4 green points,
    // 1 orange point, 2 gems and 1 orange gem this is 4 + 2 + 2 * 2 = 10.
    totalMovesReqFor3Stars = G + D + 2 * (OP + OG);

    addBlinkingOverlays(orangeGems, orangePoints);
    refreshGemLabels();

    // Each child of TotalTimeParent stands for an equal share of the time: 60 seconds over 12
    // children makes 5 seconds each.
    TotalDevidedParts = TotalTimeParent ? TotalTimeParent->childCount() : 0;
    // Without segments the clock is over at once (the frame decides the level), so the
    // length of a segment does not matter; it is kept finite.
    devidedTime = TotalDevidedParts > 0 ? TotalTime / static_cast<float>(TotalDevidedParts) : 0.0f;

    setUpInvincibilityButton();
    applySoundSetting(runtime().prefs().readInt(keys::kSound) > 0);
    refreshRequirementLabels();
    markFirstRun();
    showInstructionsAndBadges(OP);
    chooseGoalIcons(G, OP, D, OG);
}

void Controller::placeMoveIcons() {
    // One icon is made per move, bought ones included, since copyStageSettings has already raised
    // moves.
    if (!movesParent) return;
    for (int i = 0; i < moves; ++i) runtime().instantiateInPlace(ballSpriteTemplate, movesParent.get());
}

void Controller::addBlinkingOverlays(const std::vector<SceneObject*>& orangeGems,
                                     const std::vector<SceneObject*>& orangePoints) {
    for (SceneObject* gem : orangeGems) {
        SceneObject* overlayCopy = runtime().instantiate(blinkingOrangeGemTemplate, nullptr);
        // The same template serves every pass, so one failed copy ends the loop.
        if (!overlayCopy) break;
        // Saved before the overlay changes parent and written back afterwards, because reparenting
        // may alter the local scale.
        const Vec2 scale = overlayCopy->localScale();
        overlayCopy->setParent(gem, true);
        overlayCopy->setLocalPosition({});
        overlayCopy->setActive(false);
        overlayCopy->setLocalScale(scale);
    }
    for (SceneObject* orange : orangePoints) {
        SceneObject* overlayCopy = runtime().instantiate(blinkingOrangePointTemplate, nullptr);
        if (!overlayCopy) break;
        const Vec2 scale = overlayCopy->localScale();
        // The overlay takes the target's rotation before it is attached, so that it lies along the
        // point it covers.
        overlayCopy->setRotation(orange->rotation());
        overlayCopy->setParent(orange, true);
        overlayCopy->setLocalPosition({});
        overlayCopy->setActive(false);
        // Unlike a gem's overlay, this one also takes in the target's own scale.
        overlayCopy->setLocalScale(scaled(scale, orange->localScale()));
    }
    // front() needs a non-empty list. The first orange point's size stands for them all.
    if (!orangePoints.empty()) pointOrgSize = orangePoints.front()->localScale();
}

// Picks the button's face from the mode and the stock: a count of 0 in time mode gives
// InvincTimeNoSprite and a button that cannot be pressed. It runs after onFirstFrame's first
// choice of sprite and replaces it.
void Controller::setUpInvincibilityButton() {
    const int32_t count = runtime().prefs().readInt(invincibilityKey());
    if (Button* button = InvincibilityBtn.get()) {
        button->interactable = count > 0;
        Sprite face = normalMode ? (count > 0 ? InvincibilityBallSprite : InvincNoBallSprite)
                                 : (count > 0 ? InvincibilityTimeSprite : InvincTimeNoSprite);
        setSprite(&button->object(), face);
    }
    setText(invincibilityText, std::to_string(count));
    setShown(unlimitedTimeText, !normalMode);
    setShown(unlimitedShotsText, normalMode);
}

void Controller::refreshRequirementLabels() {
    setText(GemReqTxt, std::to_string(collectedDiamonds) + "/" + std::to_string(minNumOfDiamondsToGet));
    setText(GreenPointReqTxt, std::to_string(collectedGreenPoints) + "/" + std::to_string(totalGreenPoints));
}

void Controller::markFirstRun() {
    Preferences& prefs = runtime().prefs();
    // The first play scene of a run on a device that has played before opens once more
    // behind its own loading overlay.
    if (prefs.readInt(keys::kFirstTime) >= 1 && !MainMenuManager::DestroySplash) {
        setShown(Splash, true);
        // Set before the scene is loaded again, so that the new scene's controller skips this
        // branch instead of reloading without end.
        MainMenuManager::DestroySplash = true;
        runtime().scenes().load("GamePlay");
    }
    runtime().log().info("Reached");
    MainMenuManager::DestroySplash = true;
    prefs.writeInt(keys::kFirstTime, 1);
}

// Time mode shows only badges and returns early; normal mode adds the hint texts tied to single
// stages. Both badges start hidden, so a stage without the speciality shows none.
void Controller::showInstructionsAndBadges(int orangePoints) {
    setShown(stageSpecialityDoubleButton, false);
    setShown(stageSpecialitySpeedButton, false);
    auto showDoubleBadge = [this] {
        setShown(stageSpecialityDoubleButton, true);
        // The button itself may be missing, and child(1) is called directly on it, so it is tested
        // here although setShown would ignore a missing reference.
        if (stageSpecialityDoubleButton) setShown(stageSpecialityDoubleButton->child(1), false);
    };
    // The speed badge's "new" tag, like the double badge's, is for the stage that brings the
    // speciality with its hint; left up, it would call every later stage new.
    auto showSpeedBadge = [this](bool isNew) {
        setShown(stageSpecialitySpeedButton, true);
        if (stageSpecialitySpeedButton) setShown(stageSpecialitySpeedButton->child(1), isNew);
    };

    if (!normalMode) {
        if (stageNum >= kDoubleHintStage && orangePoints >= 1) showDoubleBadge();
        if (stageNum >= kSpeedHintStage && isSpeedIncrementAllowed) showSpeedBadge(false);
        return;
    }

    if (stageNum == kDoubleIntroStage) setShown(stage52NormalModeInsText, true);
    if (stageNum == kDoubleHintStage) setShown(stage51NormalModeInstText, true);
    if (stageNum == kSixteenHintStage) setShown(stage16NormalModeInstText, true);
    if (stageNum == kDoubleIntroStage) setShown(stageSpecialityDoubleButton, true);
    // Normal mode stages up to 52 end here. Stage 52 has therefore shown its double badge without
    // touching child 1, while from 53 on showDoubleBadge hides that child.
    if (stageNum < kDoubleIntroStage + 1) return;
    if (orangePoints >= 1) showDoubleBadge();
    if (stageNum == kSpeedHintStage && isSpeedIncrementAllowed) {
        setShown(stage101InstructionsText, true);
        showSpeedBadge(true);
        // Started only where the speed hint has just been shown.
        restartHintTimer();
    }
    // Stage 101 showed the badge with its tag above; from 102 on it appears without.
    if (stageNum >= kSpeedHintStage + 1 && isSpeedIncrementAllowed) showSpeedBadge(false);
}

// Each icon tells which kinds of target the stage holds: 3 green and no orange points give
// sprGreenBar, both kinds the mixed one. With neither kind the scene's own sprite stays.
void Controller::chooseGoalIcons(int G, int OP, int D, int OG) {
    if (G && OP)
        setSprite(greenBarReq.get(), sprGreenOrangeBar);
    else if (G)
        setSprite(greenBarReq.get(), sprGreenBar);
    else if (OP)
        setSprite(greenBarReq.get(), sprOrangeBar);

    if (D && OG)
        setSprite(yellowGemReq.get(), sprYellowOrangeGem);
    else if (D)
        setSprite(yellowGemReq.get(), sprYellowGem);
    else if (OG)
        setSprite(yellowGemReq.get(), sprOrangeGem);
}

// ---- Timed steps -----------------------------------------------------------------------

void Controller::Delay() {
    if (!movesParent) return;
    // From here on the grid no longer arranges the move icons; the wait before this call gives it
    // time to place them.
    if (GridLayout* grid = movesParent->get<GridLayout>()) grid->setEnabled(false);
}

// Hides both hints whichever stage is running, as setShown does no harm to one that is already
// hidden or missing.
Routine Controller::DisableInstText() {
    co_await WaitSeconds{kHintSeconds};
    setShown(stage51NormalModeInstText, false);
    setShown(stage101InstructionsText, false);
}

}  // namespace spin
