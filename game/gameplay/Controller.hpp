#pragma once
// The play scene's controller: the state of the level being played and every widget of the
// play interface. Exactly one lives on the launcher of each loaded "GamePlay" scene; balls,
// buttons and the ad manager reach it through `instance`.
//
// The scene's author sets every scene reference (Ref, Sprite, Template and list fields marked
// as such below) before the object is placed; no operation assigns them, and a missing one
// only makes the step that needs it do nothing. The other fields start at their
// construction defaults on every load of the scene and are changed by the operations.
//
// The operations are split by concern:
//   ControllerSetup.cpp     creation, first frame, Delay, DisableInstText
//   ControllerFrame.cpp     the frame loop (launcher orbit, shot timer, clock) and ShootBall
//   ControllerOutcome.cpp   LevelCompleted, LevelFailed
//   ControllerEffects.cpp   particles, break effect, glow, blinking of orange targets
//   ControllerCommands.cpp  OnButtonClick, BuyGemsWithRealMoney, checkAdAvailability
//
// Everything runs on the main thread: frame, contact and button callbacks call in one at a
// time, and each sees the fields as the previous call left them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/frontend/PriceTag.hpp"
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Template.hpp"

namespace spin {

class Button;
template <class C>
class FieldTable;
class Text;
class StyledText;
class MazeScript;
class LevelRecordStore;

class Controller final : public Component {
public:
    // A stage of the player's own (game/editor/PlayerStages.hpp) instead of a campaign stage:
    // it earns no gems, score or campaign progress, keeps its stars under keys of its own,
    // and has no next stage to go to.
    bool playingOwnStage() const { return ownStage_ > 0; }
    bool earnsRewards() const { return !inTutorial() && !playingOwnStage(); }

    // The controller of the play scene that is loaded now; absent outside it.
    static Ref<Controller> instance;

    Controller();

    // ---- Stage and mode ---------------------------------------------------------------
    Ref<SceneObject> point;        // scene reference: the stage centre
    Ref<SceneObject> StageParent;  // scene reference: holds the stage, balls, break effects
    int32_t stageNum = 0;
    bool normalMode = true;
    Ref<SceneObject> Background;      // scene reference: image showing the stage background
    std::vector<Sprite> Backgrounds;  // scene reference: indexed by StageBackgroundColor

    // ---- Budgets, goals and counters --------------------------------------------------
    int32_t moves = 0;
    int32_t minNumOfDiamondsToGet = 0;
    int32_t totalGreenPoints = 0;
    int32_t DestroyedBalls = 0;
    int32_t totalGems = 0;
    int32_t totalMovesReqFor3Stars = 0;
    int32_t totalMoves = 0;
    int32_t ballsLeft = 0;
    int32_t collectedGreenPoints = 0;
    int32_t collectedDiamonds = 0;
    int32_t retryDone = 0;

    // ---- Shooting and launcher --------------------------------------------------------
    Template Ball;  // scene reference: the ball a shot fires
    float shootBallDelay = 2.0f;
    float timeCount = 0.0f;
    float rotatingBallSpeed = 0.0f;
    float ballShootingSpeed = 0.0f;
    bool canShoot = true;

    // ---- Time-mode clock --------------------------------------------------------------
    Ref<SceneObject> TotalTimeParent;            // scene reference: row of clock segments
    Ref<SceneObject> TotalTimeBallSprite;        // scene reference
    Ref<SceneObject> timeParticleSpawnerParent;  // scene reference
    float TotalTime = 0.0f;
    float devidedTime = 0.0f;
    float timeSpent = 0.0f;
    int32_t TotalDevidedParts = 0;
    Template ballRemovedEffectParticle;  // scene reference
    Template clockEffectParticle;        // scene reference

    // ---- Speed-ups --------------------------------------------------------------------
    bool increaseRotatingSpeed = false;    // scene setting
    float increamentRotationSpeed = 0.0f;  // scene setting
    int32_t rotationSpeedDone = 0;
    Ref<SceneObject> SpeedIncrementIndicator;     // scene reference
    Ref<SceneObject> speedIncrementGraySets;      // scene reference: rows for 2, 3, 4
    Ref<SceneObject> speedIncrementBlueSetsFor2;  // scene reference
    Ref<SceneObject> speedIncrementBlueSetsFor3;  // scene reference
    Ref<SceneObject> speedIncrementBlueSetsFor4;  // scene reference
    bool isSpeedIncrementAllowed = false;
    int32_t speedIncrementTime = 2;
    int32_t speedIncrementAmount = 0;
    int32_t speedIncrementCounter = 0;

    // ---- Invincibility ----------------------------------------------------------------
    Ref<SceneObject> invincibilityParent;  // scene reference
    Template invincibilityTemplate;        // scene reference
    bool invincibilityCheck = false;
    Sprite InvincibilityTimeSprite;       // scene reference
    Sprite InvincTimeNoSprite;            // scene reference
    Sprite InvincibilityBallSprite;       // scene reference
    Sprite InvincNoBallSprite;            // scene reference
    Ref<Button> InvincibilityBtn;         // scene reference
    Ref<Text> invincibilityText;          // scene reference
    Ref<SceneObject> unlimitedTimeText;   // scene reference
    Ref<SceneObject> unlimitedShotsText;  // scene reference

    // ---- Moves display ----------------------------------------------------------------
    Ref<SceneObject> movesParent;  // scene reference: row of move icons
    Template ballSpriteTemplate;   // scene reference: one move icon

    // ---- Orange targets and blinking --------------------------------------------------
    Template blinkingOrangeGemTemplate;    // scene reference
    Template blinkingOrangePointTemplate;  // scene reference
    Sprite OrangeGem;                      // scene reference
    Sprite OrangeGlowGem;                  // scene reference
    Sprite OrangePoint;                    // scene reference
    Sprite orangeGlowPoint;                // scene reference
    Ref<SceneObject> mostRecentCollidedObject;
    bool startBlinkAnimGem = false;
    bool startBlinkAnimPoint = false;
    Vec2 pointOrgSize{};  // local scale; the stage is flat, so there is no depth component

    // ---- Effects ----------------------------------------------------------------------
    Template circleParticleEffect;        // scene reference
    Ref<SceneObject> circleEffectParent;  // scene reference
    Template ballBreakEffect;             // scene reference
    Template yellowGlow;                  // scene reference
    std::vector<int32_t> randomSpawnValues;

    // ---- Panels, buttons and counters of the interface --------------------------------
    Ref<SceneObject> starsParent;                   // scene reference: stars 0, 1, 2
    std::vector<Ref<Text>> gemsText;                // scene reference
    Ref<SceneObject> LevelCompletePanel;            // scene reference
    Ref<SceneObject> LevelFailedPanel;              // scene reference
    Ref<SceneObject> PausePanel;                    // scene reference
    Ref<SceneObject> ShopPanel;                     // scene reference
    Ref<SceneObject> GamePlayBtns;                  // scene reference
    Ref<SceneObject> starsReqPanel;                 // scene reference
    Ref<SceneObject> overlay;                       // scene reference
    Ref<SceneObject> GemsObject;                    // scene reference
    Ref<SceneObject> Instructions;                  // scene reference
    Ref<SceneObject> Splash;                        // scene reference
    Ref<Button> PauseButton;                        // scene reference
    Ref<Button> HomeButton;                         // scene reference
    Ref<Button> rewardedVideoADBtn;                 // scene reference
    Ref<Text> LevelNumText;                         // scene reference
    Ref<Text> levelText;                            // scene reference
    Ref<Text> tutorialText;                         // scene reference
    std::vector<Ref<SceneObject>> SoundOff;         // scene reference
    std::vector<Ref<SceneObject>> SoundOn;          // scene reference: same length as SoundOff
    Ref<Text> GemReqTxt;                            // scene reference
    Ref<Text> GreenPointReqTxt;                     // scene reference
    Ref<SceneObject> greenBarReq;                   // scene reference
    Ref<SceneObject> yellowGemReq;                  // scene reference
    Ref<SceneObject> NextStageBtn;                  // scene reference
    Sprite sprGreenBar;                             // scene reference
    Sprite sprOrangeBar;                            // scene reference
    Sprite sprGreenOrangeBar;                       // scene reference
    Sprite sprYellowGem;                            // scene reference
    Sprite sprOrangeGem;                            // scene reference
    Sprite sprYellowOrangeGem;                      // scene reference
    Ref<StyledText> pauseCurrentStageText;          // scene reference
    Ref<StyledText> gameOverCurrentStageText;       // scene reference
    Ref<StyledText> lvlCompleteCurrentStageText;    // scene reference
    std::vector<Ref<StyledText>> currentCoinTexts;  // scene reference
    Ref<SceneObject> retrySection;                  // scene reference: offers 0, 1, count label 2
    bool isGamePaused = false;
    // Beyond the design's list: the buttons that cost gems, greyed out while the balance is
    // short; shown with the gem labels.
    std::vector<PriceTag> priceTags;  // scene reference

    // ---- Instruction texts and stage-speciality badges --------------------------------
    Ref<SceneObject> stage1TimeModeInstText;       // scene reference
    Ref<SceneObject> stage16NormalModeInstText;    // scene reference
    Ref<SceneObject> stage51NormalModeInstText;    // scene reference
    Ref<SceneObject> stage52NormalModeInsText;     // scene reference
    Ref<SceneObject> stage101InstructionsText;     // scene reference
    Ref<SceneObject> stageSpecialityDoubleButton;  // scene reference
    Ref<SceneObject> stageSpecialitySpeedButton;   // scene reference
    RoutineHandle textDisabler;

    // ---- Tutorial ---------------------------------------------------------------------
    Ref<SceneObject> tutorialPanelParent;          // scene reference
    Ref<SceneObject> tutorialOverlay;              // scene reference
    Ref<SceneObject> tutorialDummyHeaderTxt;       // scene reference
    Ref<SceneObject> tutorialDummyRequirement;     // scene reference
    Ref<SceneObject> tutorialDummyShopButton;      // scene reference
    Ref<SceneObject> tutorialDummyAbilityButton;   // scene reference
    Ref<SceneObject> tutorialDummyRequirementTxt;  // scene reference
    Ref<SceneObject> tutorialDummyShopTxt;         // scene reference
    Ref<SceneObject> tutorialDummyAbilityTxt;      // scene reference
    Ref<SceneObject> tutorialOkayButton;           // scene reference
    bool isInTutorial = false;
    int32_t tutorialStepPassed = 0;

    // ---- Operations -------------------------------------------------------------------
    // Switches off the move row's grid layout, so that hidden icons leave gaps.
    void Delay();
    // One tap of the shoot control.
    void ShootBall();
    // Ends the level; each carries its own guard, so repeated or crossing calls are safe.
    void LevelCompleted();
    void LevelFailed();
    // Effects, called by the balls' contact rules.
    void spawnCircleParticles();
    void spawnBallBreakEffect(Vec2 pos);
    void CreateYellowGlow(Vec2 pos, SceneObject* parent);
    void stopOrangeAnimations();
    void BlinkAnim(SceneObject* target);
    void BlinkAnimPoint(SceneObject* target);
    // The play scene's button dispatcher; unknown names do nothing.
    void OnButtonClick(const std::string& name);
    // Credits gems (a rewarded video's reward) and refreshes the gem labels.
    void BuyGemsWithRealMoney(int32_t amount);

    // Shared steps of the rules, used by the balls and by the controller itself.
    // Requirements met: every point collected and the stage's gem goal reached.
    bool goalsMet() const;
    // What ended a lost level: its budget (the balls, or the clock) or a hazard.
    enum class LevelEnd { BudgetSpent, Hazard };
    // Ends the level: won when the goals are met, lost otherwise; `why` words the loss.
    void decideOutcome(LevelEnd why = LevelEnd::BudgetSpent);
    // Wins the level before its budget is spent: goals met, and three gems collected or no
    // move left (or, while invincible, every gem of the stage collected).
    void earlyCompletionCheck();
    // Stars a win earns now: 1 unless every target and gem was collected, 3 for no wasted
    // ball, 2 otherwise.
    int32_t starsEarned() const;
    // The failed panel's line: the hazard, when one ended the level; else "so close" once at
    // least half of the goal row is collected, else what ran out (the balls, or the clock).
    std::string_view failedMessageKey() const;
    // Every gem label shows the stored balance, and each price tag whether it pays; the goal
    // labels show collected/required.
    void refreshGemLabels();
    void refreshRequirementLabels();

    // Whether an offer can be had now, the balance aside, so that the shop greys out what it
    // cannot sell: a skip outside the tutorial of a level not yet passed and not the last, a
    // retry while fewer than two were bought.
    bool skipOpen() const;
    bool retryOpen() const;
    // Prices in gems of the shop's offers and the failed panel's retry.
    static constexpr int32_t kInvincibilityPrice = 150;
    static constexpr int32_t kSkipPrice = 150;
    static constexpr int32_t kRetryPrice = 20;

    // What arming an orange point adds to its local scale, and disarming takes off again.
    static constexpr Vec2 kArmedGrowth{0.1f, 0.3f};

    // False when the stage could not be placed: the scene is on its way back to the menu
    // and the controller does nothing more.
    bool stageLoaded() const { return static_cast<bool>(stage_); }
    // The stage root placed at creation.
    SceneObject* stage() const { return stage_.get(); }

    // The counters, budgets and flags of the level, and whether a result panel is up, for
    // "dump state" (ControllerFields.cpp).
    static void fields(FieldTable<Controller>& t);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    Routine DisableInstText();
    Routine checkAdAvailability();
    Routine blinkPointRoutine(Ref<SceneObject> target);

    // Creation and first frame (ControllerSetup.cpp).
    void setUpTutorialOrLevel();
    bool placeStage();
    void copyStageSettings(const MazeScript& maze);
    void setUpSpeedIndicator(const MazeScript& maze);
    void placeMoveIcons();
    void addBlinkingOverlays(const std::vector<SceneObject*>& orangeGems,
                             const std::vector<SceneObject*>& orangePoints);
    void setUpInvincibilityButton();
    void markFirstRun();
    void showInstructionsAndBadges(int orangePoints);
    void chooseGoalIcons(int greens, int orangePoints, int gems, int orangeGems);

    // Frame (ControllerFrame.cpp).
    void runClock(float dt);
    void fireBall();
    void advanceSpeedUp();

    // Outcome (ControllerOutcome.cpp).
    void showRetryCount();
    LevelRecordStore* recordStore() const;
    int32_t levelCount() const;

    // Commands (ControllerCommands.cpp).
    void pause();
    void resume();
    void backHome();
    void nextStage();
    void restart();
    void openShop();
    void closeShop();
    void showStarRequirements();
    void hideStarRequirements();
    void showDoubleHint();
    void showSpeedHint();
    void setSound(bool on);
    void applySoundSetting(bool on);
    void buyInvincibilityWithGems();
    void skipLevelWithGems();
    void useInvincibility();
    void rateApp();
    void tutorialOkay();
    void retryWithGems();
    void restartHintTimer();
    void click();
    void loadMainMenu();
    void reloadPlayScene();
    bool inTutorial() const;
    std::string_view invincibilityKey() const;
    std::string_view progressKey() const;
    static int32_t addClamped(int32_t value, int32_t amount);

    // The player's own stage (ControllerOwnStage.cpp).
    const Template* loadOwnStage();
    void recordOwnStage(int32_t stars);
    bool leaveOwnStage();

    Ref<SceneObject> stage_;
    LevelEnd levelEnd_ = LevelEnd::BudgetSpent;
    int32_t ownStage_ = 0;
    std::unique_ptr<Template> ownTemplate_;
};

}  // namespace spin
