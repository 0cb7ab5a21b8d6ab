// The back ends the binary can run on (declared in app/Backends.hpp).
#include "app/Backends.hpp"
#include "backends/headless/HeadlessBackend.hpp"
#include "backends/sdl/SdlWindowBackend.hpp"

namespace spin {

std::unique_ptr<Backend> makeWindowBackend(int width, int height, bool fullscreen) {
    auto b = std::make_unique<SdlWindowBackend>(width, height, fullscreen);
    // A back end that did not come up is destroyed here, so callers must test the result for null.
    if (!b->ok()) return nullptr;
    return b;
}

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void attachBackend(Backend& backend, Engine& engine) {
    // The concrete type picks which attach runs; a back end of neither type is left as it is, with
    // no error.
    if (auto* w = dynamic_cast<SdlWindowBackend*>(&backend))
        w->attach(engine);
    else if (auto* h = dynamic_cast<HeadlessBackend*>(&backend))
        h->attach(engine);
}

}  // namespace spin
