#pragma once
// The back ends the binary can run on.
#include <memory>

#include "engine/backend/Backend.hpp"

namespace spin {

class Engine;

std::unique_ptr<Backend> makeWindowBackend(int width, int height, bool fullscreen);
std::unique_ptr<Backend> makeHeadlessBackend();
// Lets a back end reach the engine's log and assets once the engine exists.
void attachBackend(Backend& backend, Engine& engine);

}  // namespace spin
