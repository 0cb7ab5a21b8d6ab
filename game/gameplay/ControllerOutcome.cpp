// How a level ends: the result panels, stars, score, progress and records, the retry offer,
// and the tutorial's own wording.
#include <algorithm>
#include <string>

#include "game/ads/ADManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "game/localisation/Translate.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Runtime.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

using namespace sceneops;

namespace {

// The completion panel's result box; its children are addressed by position.
constexpr int kCompleteResultBox = 2;
constexpr int kFailedResultBox = 1;
constexpr int kFailedMessage = 7;  // in the failed result box
// The top edge of the result box when the tutorial shows only its first two elements.
constexpr float kTutorialResultBoxTop = 465.0f;

}  // namespace

bool Controller::goalsMet() const {
    return collectedGreenPoints >= totalGreenPoints && collectedDiamonds >= minNumOfDiamondsToGet;
}

void Controller::decideOutcome(LevelEnd why) {
    levelEnd_ = why;
    if (goalsMet())
        LevelCompleted();
    else
        LevelFailed();
}

void Controller::earlyCompletionCheck() {
    // Invincibility stops both budgets (free shots, a clock that stands still): on a stage with
    // fewer than three gems nothing else would ever end a level whose goals are met, so there
    // the last gem completes it.
    const bool enoughGems = collectedDiamonds >= 3 || (invincibilityCheck && collectedDiamonds >= totalGems);
    if (goalsMet() && (enoughGems || moves <= 0)) LevelCompleted();
}

int32_t Controller::starsEarned() const {
    if (collectedDiamonds < totalGems) return 1;
    if (collectedGreenPoints < totalGreenPoints) return 1;
    // One ball per target, two per orange target, is the best a player can do.
    if (totalMoves - ballsLeft <= totalMovesReqFor3Stars) return 3;
    return 2;
}

std::string_view Controller::failedMessageKey() const {
    // A mine ends the level at once, however much of the budget is left.
    if (levelEnd_ == LevelEnd::Hazard) return "failed.hazard";
    // Counted as the goal row counts: points, and gems up to the stage's gem goal. Collecting
    // past a goal does not make up for another.
    const int64_t required = int64_t{totalGreenPoints} + minNumOfDiamondsToGet;
    const int64_t collected = std::clamp<int64_t>(collectedGreenPoints, 0, totalGreenPoints) +
                              std::clamp<int64_t>(collectedDiamonds, 0, minNumOfDiamondsToGet);
    if (2 * collected >= required) return "failed.message";
    return normalMode ? "failed.outOfBalls" : "failed.outOfTime";
}

void Controller::LevelCompleted() {
    // A lost level cannot be won afterwards, and a won level is awarded once.
    if (isShown(LevelFailedPanel) || isShown(LevelCompletePanel)) return;

    setText(lvlCompleteCurrentStageText, std::to_string(stageNum));
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->WinSound);

    canShoot = false;
    setShown(GamePlayBtns, false);
    setShown(LevelCompletePanel, true);

    if (playingOwnStage() || stageNum > levelCount() - 1) setShown(NextStageBtn, false);

    const int32_t stars = starsEarned();
    for (int i = 0; i < stars; ++i) setChildShown(starsParent, i, true);

    Preferences& prefs = runtime().prefs();
    if (playingOwnStage()) {
        recordOwnStage(stars);
    } else if (!inTutorial()) {
        prefs.writeInt(keys::kPlayerScore, addClamped(prefs.readInt(keys::kPlayerScore), 5 * stars));
        const std::string_view progress = progressKey();
        if (prefs.readInt(progress) < stageNum) prefs.writeInt(progress, prefs.readInt(progress) + 1);
        if (LevelRecordStore* records = recordStore()) {
            if (records->LoadData(stageNum - 1) < stars) records->SaveData(stageNum - 1, stars);
        } else {
            runtime().log().error("no level record store in this run: the " + std::to_string(stars) +
                                  "-star result of stage " + std::to_string(stageNum) + " is not recorded");
        }
    } else if (LevelCompletePanel) {
        if (SceneObject* box = LevelCompletePanel->child(kCompleteResultBox)) {
            for (int i = 0; i < box->childCount(); ++i) box->child(i)->setActive(false);
            if (SceneObject* first = box->child(0)) {
                first->setActive(true);
                first->setLocalPosition({0.0f, first->localPosition().y});
            }
            if (SceneObject* second = box->child(1)) {
                second->setActive(true);
                if (Text* label = second->get<Text>()) translate(*label, "play.tutorialCompleted");
            }
            if (auto* rect = box->get<RectTransform>())
                rect->setOffsetMax({rect->offsetMax().x, kTutorialResultBoxTop});
        }
    }

    if (ADManager* ads = ADManager::Instance()) ads->ShowAdsBasedOnTimer();
}

void Controller::LevelFailed() {
    // A won level cannot be lost, nothing fails while invincible, and a level already lost
    // is not lost again (a second ball ending would replay the jingle and re-ask for an
    // advert).
    if (isShown(LevelCompletePanel) || invincibilityCheck || isShown(LevelFailedPanel)) return;

    canShoot = false;
    setShown(GamePlayBtns, false);
    setText(gameOverCurrentStageText, std::to_string(stageNum));
    setShown(LevelFailedPanel, true);

    if (SoundManager* sound = SoundManager::instance.get()) sound->SoundLevelFailed();

    if (SceneObject* box = LevelFailedPanel ? LevelFailedPanel->child(kFailedResultBox) : nullptr)
        if (SceneObject* message = box->child(kFailedMessage))
            if (Text* label = message->get<Text>()) translate(*label, failedMessageKey());

    if (!inTutorial()) {
        setShown(retrySection, true);
        setChildShown(retrySection, 0, normalMode);
        setChildShown(retrySection, 1, !normalMode);
        showRetryCount();
    } else {
        if (SceneObject* box = LevelFailedPanel ? LevelFailedPanel->child(kFailedResultBox) : nullptr) {
            if (SceneObject* first = box->child(0))
                if (Text* label = first->get<Text>()) translate(*label, "play.tryAgain");
            setShown(box->child(1), false);
            setShown(box->child(10), false);
        }
        setShown(retrySection, false);
    }

    if (ADManager* ads = ADManager::Instance()) ads->ShowAdsBasedOnTimer();
}

void Controller::showRetryCount() {
    if (!retrySection) return;
    if (SceneObject* countLabel = retrySection->child(2))
        if (Text* label = countLabel->get<Text>()) label->setText("(" + std::to_string(retryDone) + "/2)");
}

LevelRecordStore* Controller::recordStore() const {
    if (normalMode) return DataPersistance::instance.get();
    return DataPersistanceCountDown::instance.get();
}

int32_t Controller::levelCount() const {
    // A play scene opened straight from the command line has no menu that set the count.
    DataPersistance* store = DataPersistance::instance.get();
    if (store && store->MaxLevels > 0) return store->MaxLevels;
    return countStages(runtime().assets());
}

}  // namespace spin
