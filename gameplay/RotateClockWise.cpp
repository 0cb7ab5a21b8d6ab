/*
 * Adds a negative angle, speed times frame time, on every frame.
 */
#include "gameplay/RotateClockWise.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void RotateClockWise::onFrame() { object().rotate(-(MazeRotatingSpeed * runtime().time().deltaTime())); }

}  // namespace spin
