/*
 * Spins the stage's root each frame by speed times frame time, unless DoubleRotation holds it
 * still.
 */
#include "game/gameplay/MazeScript.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void MazeScript::onFrame() {
    if (DoubleRotation) return;
    const float step = MazeRotatingSpeed * runtime().time().deltaTime();
    object().rotate(RotateMazeClockwise ? -step : step);
}

}  // namespace spin
