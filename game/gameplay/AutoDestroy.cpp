/*
 * Schedules the object's removal once, passing Time as the delay.
 */
#include "game/gameplay/AutoDestroy.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void AutoDestroy::onFirstFrame() { runtime().destroy(&object(), Time); }

}  // namespace spin
