#pragma once
// A loading bar that follows an asynchronous scene load: filled to the reported progress
// over 0.9 (the load reports 0.9 once it only waits to be switched in), never past full.
// The routine ends when the load reports done; the bar is not filled to the end then, as
// the new scene replaces it anyway.
#include <memory>

#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class Image;
class SceneLoad;

float loadBarFill(float progress);
Routine followLoad(std::shared_ptr<SceneLoad> load, Ref<Image> bar);

}  // namespace spin
