#include "engine/core/AnimatorSystem.hpp"

namespace spin {

void AnimatorSystem::step(float, float) {}

}  // namespace spin
