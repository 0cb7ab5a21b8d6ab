// The controller's heartbeat: the launcher's orbit, the shot timer, the time-mode clock, and
// the shoot control's ShootBall.
#include "game/audio/SoundManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "platform/Runtime.hpp"

namespace spin {

using namespace sceneops;

void Controller::onFrame() {
    if (!stageLoaded()) return;
    const float dt = runtime().time().deltaTime();

    if (shootBallDelay > 0.0f) timeCount += dt;
    if (SceneObject* centre = point.get()) object().rotateAround(centre->position(), rotatingBallSpeed * dt);

    if (normalMode || isGamePaused) return;
    runClock(dt);
}

void Controller::runClock(float dt) {
    if (TotalDevidedParts >= 1) timeSpent += dt;

    // While a result panel is up or invincibility runs, time is counted but the display
    // stands still.
    if (timeSpent >= devidedTime && TotalDevidedParts >= 1 && !isShown(LevelCompletePanel) &&
        !isShown(LevelFailedPanel) && !invincibilityCheck) {
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->timeCount);
        timeSpent = 0.0f;
        TotalDevidedParts -= 1;

        SceneObject* effect = runtime().instantiateInPlace(ballRemovedEffectParticle, object().parent());
        if (effect) {
            effect->setParent(timeParticleSpawnerParent.get(), false);
            // The effect always plays at the end of the row, whichever segment goes.
            if (TotalTimeParent && TotalTimeParent->childCount() > 0)
                effect->setPosition(TotalTimeParent->child(TotalTimeParent->childCount() - 1)->position());
        }
        setChildShown(TotalTimeParent, TotalDevidedParts, false);
    }

    if (TotalDevidedParts > 0) return;
    if (invincibilityCheck || !canShoot) return;
    canShoot = false;
    decideOutcome();
}

void Controller::ShootBall() {
    if (!stageLoaded()) return;
    SoundManager* sound = SoundManager::instance.get();
    const bool ready = timeCount >= shootBallDelay && canShoot;

    if (normalMode) {
        if ((moves > 0 || invincibilityCheck) && ready) {
            if (sound) sound->PlayBtnSound(sound->ShootSound);
            timeCount = 0.0f;
            fireBall();
            if (!invincibilityCheck) {
                moves -= 1;
                // Icons go from the end of the row; the row keeps its gaps (see Delay).
                if (movesParent && movesParent->childCount() >= 1) setChildShown(movesParent, moves, false);
            }
        }
    } else if (ready) {
        timeCount = 0.0f;
        if (sound) sound->PlayBtnSound(sound->ShootSound);
        fireBall();
    }

    // Every tap counts towards the speed-ups, fired or not.
    advanceSpeedUp();
}

void Controller::fireBall() {
    SceneObject* ball =
        runtime().instantiate(Ball, object().parent(), object().position(), object().rotation());
    // Under the stage's container, but not under the stage: balls do not turn with it.
    if (ball) ball->setParent(StageParent.get(), true);
}

void Controller::advanceSpeedUp() {
    if (!isSpeedIncrementAllowed || speedIncrementCounter >= speedIncrementTime) return;
    const Ref<SceneObject>* markers = speedIncrementTime == 4   ? &speedIncrementBlueSetsFor4
                                      : speedIncrementTime == 3 ? &speedIncrementBlueSetsFor3
                                      : speedIncrementTime == 2 ? &speedIncrementBlueSetsFor2
                                                                : nullptr;
    if (markers) {
        setChildShown(*markers, speedIncrementCounter, true);
        rotatingBallSpeed += static_cast<float>(speedIncrementAmount);
    }
    speedIncrementCounter += 1;
}

}  // namespace spin
