// The browser opens an address in a new tab (a phone's browser hands a market:// address to
// its store app).
#include "engine/os/AddressLauncher.hpp"

#include <emscripten/emscripten.h>

#include "platform/Log.hpp"

namespace {

// clang-format off
EM_JS(int, spin_web_open, (const char* address), {
    var url = UTF8ToString(address);
    // With noopener the browser tells nothing back, not even a blocked pop-up.
    window.open(url, "_blank", "noopener");
    return 1;
});
// clang-format on

}  // namespace

namespace spin {

AddressLauncher::~AddressLauncher() = default;

void AddressLauncher::reap() {}

bool AddressLauncher::launch(const std::string& url) {
    if (spin_web_open(url.c_str())) return true;
    log_.error("the browser would not open " + url);
    return false;
}

}  // namespace spin
