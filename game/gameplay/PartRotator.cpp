/*
 * Turns a stage part each frame, with turn_ giving the direction.
 */
#include "game/gameplay/PartRotator.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void PartRotator::onFrame() { object().rotate(turn_ * (MazeRotatingSpeed * runtime().time().deltaTime())); }

}  // namespace spin
