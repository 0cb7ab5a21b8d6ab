#pragma once
// The settings record of a stage, on the root of its template, and the root's spin.
//
// The play scene's Controller copies these once, right after placing the stage; nothing
// writes them during play. The defaults are what a template that leaves a field out gets.
#include <cstdint>

#include "game/stages/StageLimits.hpp"
#include "platform/Component.hpp"
#include "platform/Fields.hpp"

namespace spin {

class MazeScript final : public Component {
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

    // What a stage may ask of the game (StageLimits.hpp); both budgets must be given.
    static void fields(auto& t) {
        using namespace stage;
        t.field("MinNumOfDaimondsToGet", &MazeScript::MinNumOfDaimondsToGet).within(0, kMaxTargets);
        t.field("RotatingBallSpeed", &MazeScript::RotatingBallSpeed).within(-kMaxSpin, kMaxSpin, kPerSecond);
        t.field("MazeRotatingSpeed", &MazeScript::MazeRotatingSpeed).within(-kMaxSpin, kMaxSpin, kPerSecond);
        t.field("ShootingBallDelay", &MazeScript::ShootingBallDelay).within(0, kMaxShotDelay, " seconds");
        t.field("BallShootingSpeed", &MazeScript::BallShootingSpeed)
            .within(kMinBallFactor, kMaxBallFactor, ballSpeedUnit());
        t.field("RotateMazeClockwise", &MazeScript::RotateMazeClockwise);
        t.field("DoubleRotation", &MazeScript::DoubleRotation);
        t.field("StageBackgroundColor", &MazeScript::StageBackgroundColor).within(0, kBackgroundCount - 1);
        t.field("enableSpeedIncrement", &MazeScript::enableSpeedIncrement);
        t.field("speedIncrementSetting", &MazeScript::speedIncrementSetting)
            .within(1, kMaxSpeedUpStep, kPerSecond);
        t.field("noOfTimesSpeedWillIncrease", &MazeScript::noOfTimesSpeedWillIncrease);
        t.check([](MazeScript& m, const Fields& f) {
            if (m.enableSpeedIncrement &&
                (m.noOfTimesSpeedWillIncrease < kMinSpeedUps || m.noOfTimesSpeedWillIncrease > kMaxSpeedUps))
                f.fieldError("noOfTimesSpeedWillIncrease",
                             "must be from 1 to 5 (the speed-up indicator has rows for 2, 3 and 4)");
        });
        t.field("TotalTimeInSeconds", &MazeScript::TotalTimeInSeconds).within(1, kMaxSeconds, " seconds");
        t.field("TotalNumberOfMoves", &MazeScript::TotalNumberOfMoves).within(1, kMaxMoves);
        t.dumped();
    }

protected:
    void onFrame() override;
};

}  // namespace spin
