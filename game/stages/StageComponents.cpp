#include "game/stages/StageComponents.hpp"

#include <string>

#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLimits.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/Assets.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

void readMazeScript(SceneObject& o, const Fields& f) {
    using namespace stage;
    auto* m = o.add<MazeScript>();
    m->MinNumOfDaimondsToGet = within(f, "MinNumOfDaimondsToGet", m->MinNumOfDaimondsToGet, 0, kMaxTargets);
    m->RotatingBallSpeed =
        within(f, "RotatingBallSpeed", m->RotatingBallSpeed, -kMaxSpin, kMaxSpin, " degrees per second");
    m->MazeRotatingSpeed =
        within(f, "MazeRotatingSpeed", m->MazeRotatingSpeed, -kMaxSpin, kMaxSpin, " degrees per second");
    m->ShootingBallDelay =
        within(f, "ShootingBallDelay", m->ShootingBallDelay, 0.0f, kMaxShotDelay, " seconds");
    m->BallShootingSpeed =
        within(f, "BallShootingSpeed", m->BallShootingSpeed, kMinBallFactor, kMaxBallFactor,
               " (launch speeds " + std::to_string(static_cast<int>(kMinBallSpeed)) + " to " +
                   std::to_string(static_cast<int>(kMaxBallSpeed)) + " units per second)");
    m->RotateMazeClockwise = f.flag("RotateMazeClockwise", m->RotateMazeClockwise);
    m->DoubleRotation = f.flag("DoubleRotation", m->DoubleRotation);
    m->StageBackgroundColor =
        within(f, "StageBackgroundColor", m->StageBackgroundColor, 0, kBackgroundCount - 1);
    m->enableSpeedIncrement = f.flag("enableSpeedIncrement", m->enableSpeedIncrement);
    m->speedIncrementSetting = within(f, "speedIncrementSetting", m->speedIncrementSetting, 1,
                                      kMaxSpeedUpStep, " degrees per second");
    m->noOfTimesSpeedWillIncrease = f.integer("noOfTimesSpeedWillIncrease", m->noOfTimesSpeedWillIncrease);
    if (m->enableSpeedIncrement &&
        (m->noOfTimesSpeedWillIncrease < kMinSpeedUps || m->noOfTimesSpeedWillIncrease > kMaxSpeedUps))
        f.fieldError("noOfTimesSpeedWillIncrease",
                     "must be from 1 to 5 (the speed-up indicator has rows for 2, 3 and 4)");
    m->TotalTimeInSeconds =
        within(f, "TotalTimeInSeconds", m->TotalTimeInSeconds, 1, kMaxSeconds, " seconds");
    m->TotalNumberOfMoves = within(f, "TotalNumberOfMoves", m->TotalNumberOfMoves, 1, kMaxMoves);
}

float rotatorSpeed(const Fields& f) {
    return stage::within(f, "MazeRotatingSpeed", 0.0f, -stage::kMaxSpin, stage::kMaxSpin,
                         " degrees per second");
}

}  // namespace

void registerStageComponents(Assets& assets) {
    assets.registerComponent("MazeScript", readMazeScript);
    assets.registerComponent(
        "RotateClockWise", [](SceneObject& o, const Fields& f) { o.add<RotateClockWise>(rotatorSpeed(f)); });
    assets.registerComponent("RotateAntiClockwise", [](SceneObject& o, const Fields& f) {
        o.add<RotateAntiClockwise>(rotatorSpeed(f));
    });
    registerStageParts(assets);
}

}  // namespace spin
