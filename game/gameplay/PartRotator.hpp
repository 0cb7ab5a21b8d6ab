#pragma once
// What RotateClockWise and RotateAntiClockwise share: a stage part that turns about its own
// origin, carrying its children, on stages whose root stands still (MazeScript::DoubleRotation).
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Inspectable.hpp"

namespace spin {

class PartRotator : public Component, public Inspectable {
public:
    float speed() const { return MazeRotatingSpeed; }
    void describeFields(FieldWriter& out) const override {
        out.field("MazeRotatingSpeed", MazeRotatingSpeed);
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
