#pragma once
// What the display server behind a window offers, asked without drawing anything: whether GL
// there would run on a GPU, and whether a window manager is running. Only X11 is asked in
// detail; elsewhere the answers are the usual ones.
struct SDL_Window;

namespace spin {

// False when GL would be drawn by the CPU: an X server without direct rendering (a virtual
// framebuffer, a remote display), or no GPU device at all. Making a GL context to find out
// would load the software GL for the rest of the run.
bool gpuDrawsFor(SDL_Window* window);

// True when something manages the window's frame and fullscreen state (on X11: a
// window manager has announced itself).
bool windowManagerRuns(SDL_Window* window);

// The window's size, and the size of the icon it shows, as the display server has them, in
// pixels; false when it cannot tell (or there is no icon).
bool serverWindowSize(SDL_Window* window, int& w, int& h);
bool serverWindowIconSize(SDL_Window* window, int& w, int& h);

}  // namespace spin
