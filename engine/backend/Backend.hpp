#pragma once
// A back end: where frames are shown, input comes from and sound goes to. The engine owns
// the frame loop; a back end only answers these calls.
#include <string>
#include <vector>

#include "engine/backend/InputEvent.hpp"

namespace spin {

class Engine;
class AudioOut;

class Backend {
public:
    virtual ~Backend() = default;

    // Called once the engine that drives this back end exists, before its first frame: the
    // back end may keep the engine's log and assets from here on.
    virtual void attach(Engine& engine) = 0;

    // Appends the input that arrived since the last call. Sets `quit` when the user closed
    // the window.
    virtual void pollEvents(std::vector<InputEvent>& out, bool& quit) = 0;
    // Draws the loaded scenes. Headless back ends may do nothing.
    virtual void present(Engine& engine) = 0;
    // Draws the whole canvas in software, one pixel a unit, and writes it as PNG.
    virtual bool screenshot(Engine& engine, const std::string& file, std::string* error) = 0;
    virtual AudioOut& audio() = 0;
    // Windowed back ends pace frames to the wall clock; headless ones run flat out.
    virtual bool paced() const = 0;
    // True while the window is minimised or has lost focus: the game stands still.
    virtual bool suspended() const = 0;
    // Seconds on a monotonic clock.
    virtual double clockSeconds() const = 0;
};

}  // namespace spin
