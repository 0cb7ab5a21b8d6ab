// What "dump state" shows of the controller: the counters, budgets and flags of the level,
// and whether a result panel is up, so that a script can tell how a level ended.
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"

namespace spin {

// Writes the controller's present values to the given writer as pairs of label and value, in a
// const method that changes nothing. Labels and order are the same as in fields(), so a value
// added to one listing has to be added to the other to keep them alike.
void Controller::describeFields(FieldWriter& out) const {
    out.field("stageNum", stageNum);
    out.field("normalMode", normalMode);
    out.field("stageLoaded", stageLoaded());

    // Stands still while invincibility runs, because ShootBall then fires without taking a move.
    out.field("moves", moves);
    out.field("minNumOfDiamondsToGet", minNumOfDiamondsToGet);
    out.field("totalGreenPoints", totalGreenPoints);
    out.field("DestroyedBalls", DestroyedBalls);
    out.field("totalGems", totalGems);
    out.field("totalMovesReqFor3Stars", totalMovesReqFor3Stars);
    out.field("totalMoves", totalMoves);
    out.field("ballsLeft", ballsLeft);
    out.field("collectedGreenPoints", collectedGreenPoints);
    out.field("collectedDiamonds", collectedDiamonds);
    out.field("retryDone", retryDone);

    out.field("shootBallDelay", shootBallDelay);
    out.field("timeCount", timeCount);
    out.field("rotatingBallSpeed", rotatingBallSpeed);
    out.field("ballShootingSpeed", ballShootingSpeed);
    out.field("canShoot", canShoot);

    out.field("TotalTime", TotalTime);
    out.field("devidedTime", devidedTime);
    out.field("timeSpent", timeSpent);
    out.field("TotalDevidedParts", TotalDevidedParts);

    out.field("increaseRotatingSpeed", increaseRotatingSpeed);
    out.field("increamentRotationSpeed", increamentRotationSpeed);
    out.field("rotationSpeedDone", rotationSpeedDone);
    out.field("isSpeedIncrementAllowed", isSpeedIncrementAllowed);
    out.field("speedIncrementTime", speedIncrementTime);
    out.field("speedIncrementAmount", speedIncrementAmount);
    // Counts taps, fired or not, and stops at speedIncrementTime: with a limit of 3 it reads 3
    // from the third tap on.
    out.field("speedIncrementCounter", speedIncrementCounter);

    out.field("invincibilityCheck", invincibilityCheck);
    out.field("startBlinkAnimGem", startBlinkAnimGem);
    out.field("startBlinkAnimPoint", startBlinkAnimPoint);
    out.field("isGamePaused", isGamePaused);
    out.field("isInTutorial", isInTutorial);
    out.field("tutorialStepPassed", tutorialStepPassed);

    // The outcome, as the player sees it.
    out.field("levelCompleted", sceneops::isShown(LevelCompletePanel));
    // Stays false while invincibility runs, since LevelFailed then returns before showing its
    // panel.
    out.field("levelFailed", sceneops::isShown(LevelFailedPanel));
}

}  // namespace spin
