#pragma once
// The settings record of a stage, on the root of its template, and the root's spin.
//
// The play scene's Controller copies these once, right after placing the stage; nothing
// writes them during play. The defaults are what a template that leaves a field out gets.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Inspectable.hpp"

namespace spin {

class MazeScript final : public Component, public Inspectable {
public:
    int32_t MinNumOfDaimondsToGet = 0;  // gems to collect to win
    float RotatingBallSpeed = 0.0f;     // launcher orbit, degrees per second, anticlockwise positive
    float MazeRotatingSpeed = 0.0f;     // the root's spin, degrees per second
    float ShootingBallDelay = 0.0f;     // seconds between two shots
    float BallShootingSpeed = 0.0f;     // launch velocity = (centre - ball) x this; not normalised
    bool RotateMazeClockwise = true;
    bool DoubleRotation = false;       // the root stands still; parts turn by their rotators
    int32_t StageBackgroundColor = 0;  // index into the play scene's backgrounds
    bool enableSpeedIncrement = false;
    int32_t speedIncrementSetting = 5;  // degrees per second added per speed-up
    int32_t noOfTimesSpeedWillIncrease = 2;
    int32_t TotalTimeInSeconds = 0;  // time mode budget
    int32_t TotalNumberOfMoves = 0;  // normal mode budget

    // Inspectable: the settings, for "dump scene" and "dump state".
    std::string_view inspectName() const override { return "MazeScript"; }
    void describeFields(FieldWriter& out) const override;

protected:
    void onFrame() override;
};

}  // namespace spin
