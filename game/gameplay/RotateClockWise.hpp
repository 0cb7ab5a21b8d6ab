#pragma once
// Turns a stage part clockwise by its own MazeRotatingSpeed (PartRotator.hpp).
#include "game/gameplay/PartRotator.hpp"

namespace spin {

class RotateClockWise final : public PartRotator {
public:
    explicit RotateClockWise(float degreesPerSecond = 0.0f) : PartRotator(degreesPerSecond, -1.0f) {}
};

}  // namespace spin
