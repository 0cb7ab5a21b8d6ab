#pragma once
// A sandbox scene of the text fit: the same long line in each of the game's scripts, in
// boxes too small for it, once for each way a label may give (wrap and shrink, shrink on one
// line, keep its size), so that a change to the text layout can be looked at in one picture.
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"

namespace spin {

void buildTextScene(Scene& scene, Runtime& runtime);

}  // namespace spin
