#pragma once
// What RotateClockWise and RotateAntiClockwise share: a stage part that turns about its own
// origin, carrying its children, on stages whose root stands still (MazeScript::DoubleRotation).
#include "game/stages/StageLimits.hpp"
#include "platform/Component.hpp"

namespace spin {

class PartRotator : public Component {
public:
    float speed() const { return MazeRotatingSpeed; }

    static void fields(auto& t) {
        t.field("MazeRotatingSpeed", &PartRotator::MazeRotatingSpeed)
            .within(-stage::kMaxSpin, stage::kMaxSpin, " degrees per second");
        t.dumped();
    }

protected:
    // `turn` is +1 for anticlockwise, -1 for clockwise.
    PartRotator(float degreesPerSecond, float turn) : MazeRotatingSpeed(degreesPerSecond), turn_(turn) {}
    void onFrame() override;

private:
    float MazeRotatingSpeed;  // authored in the template; degrees per second
    float turn_;
};

}  // namespace spin
