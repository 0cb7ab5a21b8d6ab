// The play scene's buttons: one dispatcher, OnButtonClick, over a table of command names;
// the gem credit; and the shop's watch over the rewarded video.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/ads/ADManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Group.hpp"

namespace spin {

using namespace sceneops;

namespace {

// Turns a button's name into one call on the controller, through a fixed table searched from the
// top. The called methods work on three kinds of shared state: preferences, which hold gems,
// charges, progress and the retry count; the visibility of panels and buttons; and the time scale,
// where 0 freezes play and 1 runs it. Spending commands check the stored balance, write the new
// one and then redraw the labels from preferences, so the write has to come before the redraw.
// Scene loads made here go by build index, with the menu placed directly before the play scene.
constexpr int32_t kMaxRetries = 2;
constexpr float kStarReqFadeSeconds = 0.5f;
constexpr float kAdCheckSeconds = 1.0f;
// Sizes the invincibility visuals are authored for.
constexpr float kInvincibilityVisualScale = 67.656f;
constexpr float kClockEffectScale = 50.0f;
constexpr std::string_view kShakeState = "CameraFakeShakeEffect";
constexpr std::string_view kStorePagePrefix = "market://details?id=";

}  // namespace

// The match is exact and case-sensitive. A name without an entry falls out of the loop and does
// nothing, with no sound and no log line.
void Controller::OnButtonClick(const std::string& name) {
    // The lambdas are written inside a member, so they may reach the controller's privates.
    using Run = void (*)(Controller&);
    // clickFirst plays the click before the command runs, even if the command then refuses. The
    // two gem purchases marked false call click() themselves once they know the price can be paid.
    struct Command {
        std::string_view name;
        bool clickFirst;
        Run run;
    };
    // Lambdas without captures convert to plain function pointers, which is what lets the table be
    // constexpr; a capture would not compile here. The SoundOn and SoundOff entries are named
    // after the face being pressed, so SoundOn switches sound off.
    static constexpr Command kCommands[] = {
        {"Pause", true, [](Controller& c) { c.pause(); }},
        {"Resume", true, [](Controller& c) { c.resume(); }},
        {"BackHome", true, [](Controller& c) { c.backHome(); }},
        {"NextStage", true, [](Controller& c) { c.nextStage(); }},
        {"Restart", true, [](Controller& c) { c.restart(); }},
        {"Shop", true, [](Controller& c) { c.openShop(); }},
        {"BackShop", true, [](Controller& c) { c.closeShop(); }},
        {"StarReq", true, [](Controller& c) { c.showStarRequirements(); }},
        {"StarReqBack", true, [](Controller& c) { c.hideStarRequirements(); }},
        {"DoubleBtn", true, [](Controller& c) { c.showDoubleHint(); }},
        {"SpeedBtn", true, [](Controller& c) { c.showSpeedHint(); }},
        {"RewardedAd", false,
         [](Controller&) {
             if (ADManager* ads = ADManager::Instance()) ads->ShowRewardedVideo();
         }},
        {"SoundOn", false, [](Controller& c) { c.setSound(false); }},
        {"SoundOff", false, [](Controller& c) { c.setSound(true); }},
        {"BuyInvincibilityWithGems", false, [](Controller& c) { c.buyInvincibilityWithGems(); }},
        {"SkipLevelWithGems", false, [](Controller& c) { c.skipLevelWithGems(); }},
        {"InvincibilityBall", false, [](Controller& c) { c.useInvincibility(); }},
        {"RateApp", false, [](Controller& c) { c.rateApp(); }},
        {"TutorialOkay", true, [](Controller& c) { c.tutorialOkay(); }},
        {"RetryWithGems", true, [](Controller& c) { c.retryWithGems(); }},
    };
    for (const Command& command : kCommands) {
        if (command.name != name) continue;
        if (command.clickFirst) click();
        command.run(*this);
        return;
    }
}

void Controller::BuyGemsWithRealMoney(int32_t amount) {
    Preferences& prefs = runtime().prefs();
    // The sum is held at the 32-bit limit instead of wrapping to a negative balance: 2147483600
    // plus 100 is stored as 2147483647.
    prefs.writeInt(keys::kGems, addClamped(prefs.readInt(keys::kGems), amount));
    refreshGemLabels();
}

// ---- Pause, leaving and restarting ---------------------------------------------------

void Controller::pause() {
    // This flag does two jobs beside the time scale: onFrame skips the time-mode clock while it is
    // set, and closeShop reads it to decide whether time may run again.
    isGamePaused = true;
    setShown(GamePlayBtns, false);
    setShown(PausePanel, true);
    runtime().time().setTimeScale(0.0f);
    if (ADManager* ads = ADManager::Instance()) ads->ShowAdsBasedOnTimer();
    setText(pauseCurrentStageText, std::to_string(stageNum));
}

void Controller::resume() {
    isGamePaused = false;
    setShown(GamePlayBtns, true);
    setShown(PausePanel, false);
    runtime().time().setTimeScale(1.0f);
}

// Clears the stored retry count so that it does not follow the player out of this stage. The home
// flags are static members of the menu's class, so they can be set before a menu object exists;
// the tutorial sets neither.
void Controller::backHome() {
    Preferences& prefs = runtime().prefs();
    prefs.writeInt(keys::kGameOverExtraPurchase, 0);
    prefs.flush();
    if (!inTutorial()) {
        if (normalMode)
            MainMenuManager::normalModeHomePressed = true;
        else
            MainMenuManager::timeModeHomePressed = true;
    }
    loadMainMenu();
}

void Controller::nextStage() {
    Preferences& prefs = runtime().prefs();
    prefs.writeInt(keys::kGameOverExtraPurchase, 0);
    prefs.flush();
    // Neither the tutorial nor an own stage has a numbered successor, so both go back to the menu
    // and leave the current level as it was.
    if (inTutorial() || playingOwnStage()) {
        loadMainMenu();
        return;
    }
    // The same scene is loaded again for every stage; what changes is the stored level number, so
    // it is raised before the reload.
    prefs.writeInt(keys::kCurrentLevel, prefs.readInt(keys::kCurrentLevel) + 1);
    reloadPlayScene();
}

// Outside the tutorial the play scene is reloaded, and retries already used are stored first so
// that a restart does not hand them back. In the tutorial a restart flag is stored and the menu is
// loaded instead.
void Controller::restart() {
    Preferences& prefs = runtime().prefs();
    if (!inTutorial()) {
        if (retryDone != 0) {
            prefs.writeInt(keys::kGameOverExtraPurchase, retryDone);
            prefs.flush();
        }
        reloadPlayScene();
    } else {
        runtime().log().info("RESTART TUTORIAL FROM GAME");
        prefs.writeInt(keys::kTutorialRestart, 1);
        prefs.flush();
        loadMainMenu();
    }
    // Reached from both branches, because a restart may come while pause() or openShop() holds the
    // scale at 0.
    runtime().time().setTimeScale(1.0f);
}

// When leaveOwnStage() returns true, nothing more is loaded here. Otherwise the target is the
// build index just below the active one, so a play scene at index 1 leads to 0; reordering the
// scenes breaks this.
void Controller::loadMainMenu() {
    if (leaveOwnStage()) return;
    runtime().scenes().load(runtime().scenes().activeBuildIndex() - 1);
}

void Controller::reloadPlayScene() { runtime().scenes().load(runtime().scenes().activeBuildIndex()); }

// ---- The shop --------------------------------------------------------------------------

void Controller::openShop() {
    setShown(ShopPanel, true);
    setShown(GamePlayBtns, false);
    // One watcher at a time, however often the shop is opened.
    stopRoutine("checkAdAvailability");
    startRoutine("checkAdAvailability", checkAdAvailability());
    runtime().time().setTimeScale(0.0f);
}

void Controller::closeShop() {
    setShown(ShopPanel, false);
    setShown(GamePlayBtns, true);
    // A shop opened over the pause panel must close back into a paused game. openShop() leaves
    // isGamePaused alone, so after pause, shop and back the scale stays 0, while a shop opened
    // during play returns it to 1.
    if (!isGamePaused) runtime().time().setTimeScale(1.0f);
    // The watcher loops without an exit of its own, so it has to be stopped by the name it was
    // started under.
    stopRoutine("checkAdAvailability");
}

Routine Controller::checkAdAvailability() {
    for (;;) {
        // Fetched anew on each pass, not kept across the wait, so a manager that appears or goes
        // away is noticed at the next check. Without one the button is hidden.
        ADManager* ads = ADManager::Instance();
        setShown(rewardedVideoADBtn, ads && ads->isRewardedVideoAvailable());
        // Real time: the shop holds the game at time scale 0.
        co_await WaitRealSeconds{kAdCheckSeconds};
    }
}

void Controller::buyInvincibilityWithGems() {
    Preferences& prefs = runtime().prefs();
    // Too few gems ends the purchase before the click, so a refused press is silent and changes
    // nothing.
    if (prefs.readInt(keys::kGems) < kInvincibilityPrice) return;
    click();
    prefs.writeInt(keys::kGems, prefs.readInt(keys::kGems) - kInvincibilityPrice);
    refreshGemLabels();

    const std::string_view key = invincibilityKey();
    // Each mode has its own stock of charges, chosen by invincibilityKey(), so a charge bought in
    // normal mode cannot be used in time mode.
    const int32_t count = addClamped(prefs.readInt(key), 1);
    prefs.writeInt(key, count);
    if (Button* button = InvincibilityBtn.get()) {
        // Still possible after adding one if the stored count was negative: -1 becomes 0, and
        // there is nothing to use.
        if (count <= 0) {
            button->interactable = false;
            setSprite(&button->object(), normalMode ? InvincNoBallSprite : InvincTimeNoSprite);
        } else if (invincibilityCheck) {
            // The new charge is kept, but the button stays off while invincibility runs, since
            // useInvincibility() would ignore the press.
            button->interactable = false;
        } else {
            button->interactable = true;
            setSprite(&button->object(), normalMode ? InvincibilityBallSprite : InvincibilityTimeSprite);
        }
    }
    setText(invincibilityText, std::to_string(count));
}

void Controller::skipLevelWithGems() {
    if (!skipOpen()) return;
    Preferences& prefs = runtime().prefs();
    const std::string_view progress = progressKey();
    if (!(prefs.readInt(keys::kGems) >= kSkipPrice)) return;

    click();
    prefs.writeInt(keys::kGems, prefs.readInt(keys::kGems) - kSkipPrice);
    // skipOpen() has ensured that progress is below stageNum, so this step cannot pass the current
    // stage. On stage 5 with progress 4 it becomes 5, and a second press then finds the skip
    // closed and costs nothing.
    prefs.writeInt(progress, prefs.readInt(progress) + 1);
    prefs.writeInt(keys::kCurrentLevel, prefs.readInt(keys::kCurrentLevel) + 1);
    if (LevelRecordStore* records = recordStore())
        records->SaveData(stageNum - 1, collectedDiamonds);
    else
        runtime().log().error("no level record store in this run: the skip of stage " +
                              std::to_string(stageNum) + " is not recorded");
    refreshGemLabels();
}

// Both checks come before any change, so a refusal leaves gems and count untouched. The first paid
// retry moves retryDone from 0 to 1 and the label to (1/2). The count is stored under the key that
// restart() also writes and that backHome() and nextStage() reset.
void Controller::retryWithGems() {
    Preferences& prefs = runtime().prefs();
    if (prefs.readInt(keys::kGems) < kRetryPrice) return;
    if (!retryOpen()) return;
    retryDone += 1;
    prefs.writeInt(keys::kGameOverExtraPurchase, retryDone);
    prefs.flush();
    showRetryCount();
    prefs.writeInt(keys::kGems, prefs.readInt(keys::kGems) - kRetryPrice);
    refreshGemLabels();
}

// ---- Invincibility ---------------------------------------------------------------------

void Controller::useInvincibility() {
    // A second press while invincibility runs must not spend another charge.
    if (invincibilityCheck) return;
    Preferences& prefs = runtime().prefs();
    const std::string_view key = invincibilityKey();
    // The button is not usable without a charge; a command that reaches here anyway (a
    // keyboard shortcut, a script) must not hand out a charge the player does not own.
    if (!inTutorial() && prefs.readInt(key) <= 0) return;

    // Both budget displays go, whichever mode is played: from here on ShootBall takes no moves and
    // runClock removes no segments.
    setShown(TotalTimeParent, false);
    setShown(movesParent, false);
    // The shake state is played on the animator of the topmost ancestor, so the climb ends at the
    // object without a parent.
    SceneObject* top = &object();
    while (top->parent()) top = top->parent();
    if (Animator* animator = top->get<Animator>()) animator->play(kShakeState);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->InvincibilitySound);
    invincibilityCheck = true;

    // The tutorial's use is free and leaves the stored count alone. Elsewhere the count was
    // checked to be at least 1, so left cannot fall below 0; the last charge takes it from 1 to 0
    // and disables the button.
    if (!inTutorial()) {
        const int32_t left = prefs.readInt(key) - 1;
        prefs.writeInt(key, left);
        setText(invincibilityText, std::to_string(left));
        if (Button* button = InvincibilityBtn.get()) button->interactable = left > 0;
    }

    if (normalMode) {
        if (SceneObject* visual = runtime().instantiateInPlace(invincibilityTemplate, nullptr)) {
            visual->setParent(invincibilityParent.get(), true);
            // Scale and position are local values, measured against the parent, so they are set
            // after the visual has been attached.
            visual->setLocalScale({kInvincibilityVisualScale, kInvincibilityVisualScale});
            visual->setLocalPosition({});
        }
    } else {
        // The effect goes under the row's parent and not under the row, which was hidden above and
        // would hide its children too.
        SceneObject* clock = TotalTimeParent ? TotalTimeParent->parent() : nullptr;
        if (SceneObject* effect = runtime().instantiateInPlace(clockEffectParticle, nullptr)) {
            effect->setParent(clock, true);
            effect->setLocalScale({kClockEffectScale, kClockEffectScale});
            effect->setLocalPosition({});
        }
        if (TotalTimeBallSprite) runtime().destroy(TotalTimeBallSprite.get());
    }
    // Goals met with every gem in: from now on no budget can run out to end the level.
    earlyCompletionCheck();
}

// ---- Sound, hints, the store page -------------------------------------------------------

void Controller::setSound(bool on) {
    runtime().prefs().writeInt(keys::kSound, on ? 1 : 0);
    applySoundSetting(on);
}

// Changes what is seen and heard but stores nothing; setSound() writes the preference first and
// then calls this.
void Controller::applySoundSetting(bool on) {
    // The two lists are the two faces of the same toggles; a shorter SoundOff list only
    // leaves its missing faces alone.
    for (size_t i = 0; i < SoundOn.size(); ++i) {
        if (i < SoundOff.size()) setShown(SoundOff[i], !on);
        setShown(SoundOn[i], on);
    }
    // Silence comes from deactivating the manager's whole object, not from a volume.
    if (SoundManager* sound = SoundManager::instance.get()) sound->object().setActive(on);
}

void Controller::showDoubleHint() {
    setShown(stage101InstructionsText, false);
    // A hint that is already up is left alone, so repeated presses do not restart its timer. The
    // two hint methods hide each other's texts, which keeps one hint on screen at a time.
    if (isShown(stage51NormalModeInstText)) return;
    setShown(stage52NormalModeInsText, false);
    setShown(stage51NormalModeInstText, true);
    restartHintTimer();
}

void Controller::showSpeedHint() {
    setShown(stage52NormalModeInsText, false);
    setShown(stage51NormalModeInstText, false);
    if (isShown(stage101InstructionsText)) return;
    setShown(stage101InstructionsText, true);
    restartHintTimer();
}

void Controller::restartHintTimer() {
    // A timer left from an earlier hint would run alongside the new one, so it is stopped first.
    // The handle may also belong to a routine that has ended, hence the second test.
    if (textDisabler && isRoutineRunning(textDisabler)) stopRoutine(textDisabler);
    textDisabler = startRoutine("DisableInstText", DisableInstText());
}

void Controller::rateApp() {
    const std::string& id = runtime().device().appIdentifier();
    runtime().device().openAddress(std::string(kStorePagePrefix) + id);
    runtime().log().info(id);
}

// ---- The star requirements and the tutorial overlay -------------------------------------

void Controller::showStarRequirements() {
    setShown(overlay, true);
    Group* group = LevelCompletePanel ? LevelCompletePanel->get<Group>() : nullptr;
    if (!group) {
        setShown(starsReqPanel, true);
        return;
    }
    // The callback runs after the half-second fade and holds its own reference to the panel, so it
    // does not need the controller. Without a Group there is nothing to fade and the panel appears
    // at once.
    Ref<SceneObject> panel = starsReqPanel;
    runtime().tweens().fade(*group, 0.0f, kStarReqFadeSeconds, [panel] { setShown(panel, true); });
}

void Controller::hideStarRequirements() {
    Group* group = LevelCompletePanel ? LevelCompletePanel->get<Group>() : nullptr;
    if (group) {
        Ref<SceneObject> dim = overlay;
        // The overlay stays until the completion panel has faded back in, while the requirements
        // panel below is hidden immediately.
        runtime().tweens().fade(*group, 1.0f, kStarReqFadeSeconds, [dim] { setShown(dim, false); });
    } else {
        setShown(overlay, false);
    }
    setShown(starsReqPanel, false);
}

// Works with the step number from before the increment: the first press, at 0, shows page 0 and
// leaves the counter at 1. Presses after step 2 still raise the counter but show nothing.
void Controller::tutorialOkay() {
    const int32_t step = tutorialStepPassed;
    tutorialStepPassed += 1;
    if (step > 2) return;

    // Everything under the panel is hidden first, so each case lists just what its page shows.
    setAllChildrenShown(tutorialPanelParent, false);
    isInTutorial = true;
    setShown(tutorialPanelParent, true);
    switch (step) {
        case 0:
            setShown(tutorialOverlay, true);
            setShown(tutorialDummyRequirementTxt, true);
            // Later siblings are drawn on top. With the overlay at 3 and the header at 4, the
            // header stays above the overlay and the siblings before index 3 lie beneath it.
            if (tutorialOverlay) tutorialOverlay->setSiblingIndex(3);
            setShown(tutorialDummyHeaderTxt, true);
            if (tutorialDummyHeaderTxt) tutorialDummyHeaderTxt->setSiblingIndex(4);
            setShown(tutorialDummyShopButton, true);
            setShown(tutorialDummyShopTxt, true);
            setShown(tutorialOkayButton, true);
            break;
        case 1:
            setShown(tutorialOverlay, true);
            setShown(tutorialDummyRequirementTxt, true);
            setShown(tutorialDummyShopTxt, true);
            // Two places further along than in step 0, so two more siblings lie beneath the
            // overlay; the header again follows directly after it.
            if (tutorialOverlay) tutorialOverlay->setSiblingIndex(5);
            setShown(tutorialDummyHeaderTxt, true);
            if (tutorialDummyHeaderTxt) tutorialDummyHeaderTxt->setSiblingIndex(6);
            setShown(tutorialDummyAbilityButton, true);
            setShown(tutorialDummyAbilityTxt, true);
            setShown(tutorialOkayButton, true);
            break;
        // Step 2, the last page: neither the overlay nor the Okay button is shown again.
        default:
            setShown(tutorialDummyShopTxt, true);
            setShown(Instructions, true);
            break;
    }
}

// ---- Shared steps ----------------------------------------------------------------------

void Controller::click() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->clickSound);
}

// Reads the balance from preferences and takes no argument, so a caller has to write the new
// amount before calling.
void Controller::refreshGemLabels() {
    const int32_t gems = runtime().prefs().readInt(keys::kGems);
    const std::string balance = std::to_string(gems);
    for (auto& label : gemsText) setText(label, balance);
    for (auto& label : currentCoinTexts) setText(label, balance);
    showPriceTags(priceTags, gems);
}

bool Controller::inTutorial() const { return runtime().prefs().readInt(keys::kTutorial) >= 1; }

// The stage must still be unfinished in this mode: on stage 5, progress 4 allows a skip and
// progress 5 does not.
bool Controller::skipOpen() const {
    // Past the last stage there is nothing to skip to.
    return earnsRewards() && runtime().prefs().readInt(progressKey()) < stageNum && stageNum < levelCount();
}

// Open at 0 and 1, closed at 2. showRetryCount() writes its "/2" as fixed text, so a new limit has
// to be changed there as well.
bool Controller::retryOpen() const { return retryDone < kMaxRetries; }

std::string_view Controller::invincibilityKey() const {
    return normalMode ? keys::kInvincibility : keys::kInvincibilityTime;
}

// Chosen by the same flag as recordStore(), which keeps a mode's progress and its level records
// together.
std::string_view Controller::progressKey() const {
    return normalMode ? keys::kLevels : keys::kCountDownLevels;
}

int32_t Controller::addClamped(int32_t value, int32_t amount) {
    // Widened to 64 bits before the addition, because a 32-bit sum could overflow before the clamp
    // saw it.
    const int64_t sum = static_cast<int64_t>(value) + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace spin
