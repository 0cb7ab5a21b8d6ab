#pragma once
// A scene that shows the engine at work: a spinning ring with balls, a button, text in the
// game's six scripts and the sound toggle.
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"

namespace spin {

void buildDemoScene(Scene& scene, Runtime& runtime);

}  // namespace spin
