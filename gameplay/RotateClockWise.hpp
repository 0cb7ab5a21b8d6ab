#pragma once
// Turns a stage part clockwise about its own origin, on stages whose root stands still
// (MazeScript::DoubleRotation).
#include "platform/Component.hpp"
#include "platform/Inspectable.hpp"

namespace spin {

class RotateClockWise final : public Component, public Inspectable {
public:
    explicit RotateClockWise(float degreesPerSecond = 0.0f) : MazeRotatingSpeed(degreesPerSecond) {}
    float speed() const { return MazeRotatingSpeed; }
    std::string_view inspectName() const override { return "RotateClockWise"; }
    void describeFields(FieldWriter& out) const override { out.field("MazeRotatingSpeed", MazeRotatingSpeed); }

protected:
    void onFrame() override;

private:
    float MazeRotatingSpeed;  // authored in the template; degrees per second
};

}  // namespace spin
