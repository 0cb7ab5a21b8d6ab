#pragma once
// Turns a stage part anticlockwise by its own MazeRotatingSpeed (PartRotator.hpp).
#include "game/gameplay/PartRotator.hpp"

namespace spin {

class RotateAntiClockwise final : public PartRotator {
public:
    explicit RotateAntiClockwise(float degreesPerSecond = 0.0f) : PartRotator(degreesPerSecond, 1.0f) {}
};

}  // namespace spin
