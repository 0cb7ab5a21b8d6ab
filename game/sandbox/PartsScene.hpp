#pragma once
// A sandbox scene of every stage-part kind at once: a ring with a gap, a wall, a post and a
// polygon, each turning at its own speed, and a fixed launcher whose balls bounce off them
// until they time out. For watching how balls meet each kind of part.
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"

namespace spin {

void buildPartsScene(Scene& scene, Runtime& runtime);

}  // namespace spin
