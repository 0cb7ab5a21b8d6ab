/*
 * Answers questions about the display behind a window from the environment, X11 queries and the
 * device directory, without making a GL context. The public functions get the X display through
 * x11(); when there is none they fall back to the video driver's name or to a fixed answer. The
 * size functions write their outputs only when they return true.
 */
#include "backends/sdl/DisplayServer.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace spin {

namespace {

bool x11(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL checks this version before filling the structure, and refuses the call when it is not
    // set.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

bool renderNodeExists() {
    // With the error code, a missing directory gives an empty loop and the answer false instead of
    // an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

}  // namespace

bool gpuDrawsFor(SDL_Window* window) {
    if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0") != 0)
        return false;
    SDL_SysWMinfo info;
    if (x11(window, info)) {
        // Direct rendering is what puts GL on the GPU; the proprietary driver has its own.
        Display* d = info.info.x11.display;
        int op = 0, event = 0, error = 0;
        for (const char* ext : {"DRI3", "DRI2", "NV-GLX"})
            if (XQueryExtension(d, ext, &op, &event, &error)) return true;
        return false;
    }
    // Off X11 the driver's name decides: Wayland and KMSDRM need a render node, the two drivers
    // that show nothing do not count, and another named driver is taken to have a GPU.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "wayland") == 0 || std::strcmp(driver, "kmsdrm") == 0))
        return renderNodeExists();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11(window, info)) return true;
    Display* d = info.info.x11.display;
    // True asks for the atom only if it exists; when no client has ever named it, no window
    // manager can have set the property.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // A property of another type also returns Success, but with no items, so the count is checked
    // as well.
    const bool found = status == Success && data && count == 1;
    if (data) XFree(data);
    return found;
}

bool serverWindowSize(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    if (!x11(window, info)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
}

bool serverWindowIconSize(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    if (!x11(window, info)) return false;
    Display* d = info.info.x11.display;
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", True);
    if (icon == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The property starts with the width and the height of the first picture.
    const int status = XGetWindowProperty(d, info.info.x11.window, icon, 0, 2, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data);
    const bool found = status == Success && data && count == 2;
    if (found) {
        // Xlib hands 32-bit items over as an array of longs, eight bytes each on 64-bit Linux, so
        // they cannot be read as 32-bit integers.
        const auto* words = reinterpret_cast<const unsigned long*>(data);
        w = static_cast<int>(words[0]);
        h = static_cast<int>(words[1]);
    }
    if (data) XFree(data);
    return found;
}

}  // namespace spin
