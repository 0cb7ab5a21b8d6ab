#pragma once
// A message box for what must be said before, or instead of, a game window.
#include <string>

namespace spin {

// Shows an error box and waits until the player closes it. Shows nothing and returns false
// where there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY, or a video
// driver that draws nowhere, as tests use), so that no run under test waits on it.
bool showErrorBox(const std::string& title, const std::string& message);

}  // namespace spin
