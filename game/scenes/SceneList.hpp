#pragma once
// The game's fixed scene list: build index = position.
#include "platform/Scene.hpp"

namespace spin {

SceneList gameScenes();
// Registers the game's sprites and template component types with the asset store, and the
// rules of its saved values (SavedValueRules.hpp) with the preference store.
void registerGameAssets(Runtime& runtime);

}  // namespace spin
