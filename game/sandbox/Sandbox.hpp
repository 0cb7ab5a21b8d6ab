#pragma once
// The sandbox: small scenes that show one thing of the engine at a time, for a developer to
// look at (`spinshot --sandbox NAME`) and for the desktop benchmark to measure. Each is a
// one-scene list of its own; the game's scenes are not loaded beside it.
#include <string_view>

#include "platform/Scene.hpp"

namespace spin {

// Every sandbox scene, by name.
const SceneList& sandboxScenes();
// The one-scene list that opens the named sandbox scene; empty when there is none.
SceneList sandboxScene(std::string_view name);

}  // namespace spin
