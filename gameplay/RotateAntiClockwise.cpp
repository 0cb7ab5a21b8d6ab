/*
 * Adds a positive angle, speed times frame time, on every frame.
 */
#include "gameplay/RotateAntiClockwise.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void RotateAntiClockwise::onFrame() { object().rotate(MazeRotatingSpeed * runtime().time().deltaTime()); }

}  // namespace spin
