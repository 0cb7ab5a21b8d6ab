/*
 * Connects component names in stage templates to code that builds them. Each registered reader
 * receives the object being built and its authored fields, adds the matching component and fills
 * in its values. The names and field keys are part of the stage data's format, so their spelling
 * has to match that data exactly.
 */
#include "gameplay/StageComponents.hpp"

#include "gameplay/MazeScript.hpp"
#include "gameplay/RotateAntiClockwise.hpp"
#include "gameplay/RotateClockWise.hpp"
#include "platform/Assets.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

// Each read passes the member's present value as the fallback, so a field the template leaves out
// keeps the default that MazeScript gave it. The defaults therefore live in one place, the
// component itself.
void readMazeScript(SceneObject& o, const Fields& f) {
    auto* m = o.add<MazeScript>();
    m->MinNumOfDaimondsToGet = f.integer("MinNumOfDaimondsToGet", m->MinNumOfDaimondsToGet);
    m->RotatingBallSpeed = f.number("RotatingBallSpeed", m->RotatingBallSpeed);
    m->MazeRotatingSpeed = f.number("MazeRotatingSpeed", m->MazeRotatingSpeed);
    m->ShootingBallDelay = f.number("ShootingBallDelay", m->ShootingBallDelay);
    m->BallShootingSpeed = f.number("BallShootingSpeed", m->BallShootingSpeed);
    m->RotateMazeClockwise = f.flag("RotateMazeClockwise", m->RotateMazeClockwise);
    m->DoubleRotation = f.flag("DoubleRotation", m->DoubleRotation);
    m->StageBackgroundColor = f.integer("StageBackgroundColor", m->StageBackgroundColor);
    m->enableSpeedIncrement = f.flag("enableSpeedIncrement", m->enableSpeedIncrement);
    m->speedIncrementSetting = f.integer("speedIncrementSetting", m->speedIncrementSetting);
    m->noOfTimesSpeedWillIncrease = f.integer("noOfTimesSpeedWillIncrease", m->noOfTimesSpeedWillIncrease);
    m->TotalTimeInSeconds = f.integer("TotalTimeInSeconds", m->TotalTimeInSeconds);
    m->TotalNumberOfMoves = f.integer("TotalNumberOfMoves", m->TotalNumberOfMoves);
}

}  // namespace

void registerStageComponents(Assets& assets) {
    assets.registerComponent("MazeScript", readMazeScript);
    // The speed is private to the component, so it goes in through the constructor. A template
    // that omits it gets 0 degrees per second.
    assets.registerComponent("RotateClockWise", [](SceneObject& o, const Fields& f) {
        o.add<RotateClockWise>(f.number("MazeRotatingSpeed", 0.0f));
    });
    // Reads the same key as the clockwise part; the direction comes from the component type, not
    // from this field's name.
    assets.registerComponent("RotateAntiClockwise", [](SceneObject& o, const Fields& f) {
        o.add<RotateAntiClockwise>(f.number("MazeRotatingSpeed", 0.0f));
    });
}

}  // namespace spin
