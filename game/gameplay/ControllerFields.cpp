// What "dump state" shows of the controller: the counters, budgets and flags of the level,
// and whether a result panel is up, so that a script can tell how a level ended.
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "platform/FieldTable.hpp"

namespace spin {

// Fills a table that pairs each label with a way to read the value: a member pointer for plain
// data, or a lambda without captures where the value has to be worked out from the controller. The
// labels of the data members repeat their spelling exactly, and a script finds values by these
// strings, so renaming a label changes what the script sees.
void Controller::fields(FieldTable<Controller>& t) {
    using C = Controller;
    t.shown("stageNum", &C::stageNum);
    t.shown("normalMode", &C::normalMode);
    // stageLoaded is a method, not stored data, so it is called through a lambda.
    t.shown("stageLoaded", [](const C& c) { return c.stageLoaded(); });

    t.shown("moves", &C::moves);
    t.shown("minNumOfDiamondsToGet", &C::minNumOfDiamondsToGet);
    t.shown("totalGreenPoints", &C::totalGreenPoints);
    t.shown("DestroyedBalls", &C::DestroyedBalls);
    t.shown("totalGems", &C::totalGems);
    t.shown("totalMovesReqFor3Stars", &C::totalMovesReqFor3Stars);
    t.shown("totalMoves", &C::totalMoves);
    t.shown("ballsLeft", &C::ballsLeft);
    t.shown("collectedGreenPoints", &C::collectedGreenPoints);
    t.shown("collectedDiamonds", &C::collectedDiamonds);
    t.shown("retryDone", &C::retryDone);

    t.shown("shootBallDelay", &C::shootBallDelay);
    t.shown("timeCount", &C::timeCount);
    t.shown("rotatingBallSpeed", &C::rotatingBallSpeed);
    t.shown("ballShootingSpeed", &C::ballShootingSpeed);
    t.shown("canShoot", &C::canShoot);

    t.shown("TotalTime", &C::TotalTime);
    t.shown("devidedTime", &C::devidedTime);
    // Time within the current segment, not the whole level: runClock sets it back to 0 whenever it
    // takes a segment off TotalDevidedParts.
    t.shown("timeSpent", &C::timeSpent);
    t.shown("TotalDevidedParts", &C::TotalDevidedParts);

    t.shown("increaseRotatingSpeed", &C::increaseRotatingSpeed);
    t.shown("increamentRotationSpeed", &C::increamentRotationSpeed);
    t.shown("rotationSpeedDone", &C::rotationSpeedDone);
    t.shown("isSpeedIncrementAllowed", &C::isSpeedIncrementAllowed);
    t.shown("speedIncrementTime", &C::speedIncrementTime);
    t.shown("speedIncrementAmount", &C::speedIncrementAmount);
    t.shown("speedIncrementCounter", &C::speedIncrementCounter);

    t.shown("invincibilityCheck", &C::invincibilityCheck);
    t.shown("startBlinkAnimGem", &C::startBlinkAnimGem);
    t.shown("startBlinkAnimPoint", &C::startBlinkAnimPoint);
    t.shown("isGamePaused", &C::isGamePaused);
    t.shown("isInTutorial", &C::isInTutorial);
    t.shown("tutorialStepPassed", &C::tutorialStepPassed);

    // The outcome, as the player sees it.
    t.shown("levelCompleted", [](const C& c) { return sceneops::isShown(c.LevelCompletePanel); });
    // Read from the panel's visibility, not from a stored result. Both outcomes are false during
    // play, and LevelCompleted and LevelFailed each return early once either panel is up.
    t.shown("levelFailed", [](const C& c) { return sceneops::isShown(c.LevelFailedPanel); });
    t.dumped();
}

}  // namespace spin
