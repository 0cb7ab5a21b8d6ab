#include "game/gameplay/MazeScript.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void MazeScript::onFrame() {
    if (DoubleRotation) return;
    const float step = MazeRotatingSpeed * runtime().time().deltaTime();
    object().rotate(RotateMazeClockwise ? -step : step);
}

void MazeScript::describeFields(FieldWriter& out) const {
    out.field("MinNumOfDaimondsToGet", MinNumOfDaimondsToGet);
    out.field("RotatingBallSpeed", RotatingBallSpeed);
    out.field("MazeRotatingSpeed", MazeRotatingSpeed);
    out.field("ShootingBallDelay", ShootingBallDelay);
    out.field("BallShootingSpeed", BallShootingSpeed);
    out.field("RotateMazeClockwise", RotateMazeClockwise);
    out.field("DoubleRotation", DoubleRotation);
    out.field("StageBackgroundColor", StageBackgroundColor);
    out.field("enableSpeedIncrement", enableSpeedIncrement);
    out.field("speedIncrementSetting", speedIncrementSetting);
    out.field("noOfTimesSpeedWillIncrease", noOfTimesSpeedWillIncrease);
    out.field("TotalTimeInSeconds", TotalTimeInSeconds);
    out.field("TotalNumberOfMoves", TotalNumberOfMoves);
}

}  // namespace spin
