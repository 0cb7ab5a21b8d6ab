#pragma once
namespace spin {

class Assets;

// Lets template files name the engine's own component types: Image, Text, RectTransform,
// Body and the four colliders.
void registerBuiltinComponents(Assets& assets);

}  // namespace spin
