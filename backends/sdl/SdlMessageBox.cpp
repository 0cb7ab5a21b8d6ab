#include "backends/sdl/SdlMessageBox.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace spin {

namespace {

bool hasDisplay() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        const std::string_view d = driver;
        if (d == "offscreen" || d == "dummy") return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool showErrorBox(const std::string& title, const std::string& message) {
    if (!hasDisplay()) return false;
    // Needs no SDL_Init: the box brings up what it needs and takes it down again.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace spin
