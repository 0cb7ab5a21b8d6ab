#pragma once
// The browser back end: the page's canvas, touch, mouse and keyboard as canvas input, and the
// page's Web Audio (WebAudioOut).
//
// The canvas keeps the size the page gives it (CSS pixels) times the device pixel ratio, so
// that a phone's screen is drawn pixel for pixel; a rotation or a resize reaches the engine
// at the next frame, with the page's safe-area insets (a notch, rounded corners) as the
// engine's safe insets. The software painter paints into memory, and only the rows that
// changed are handed to the canvas: uploaded as they are to a WebGL 2 texture, whose shader
// puts the colours in place, or, without WebGL 2, reordered and put into the 2D canvas.
//
// Input, as the page delivers it between two frames:
//   touch        one finger drives the pointer; others are ignored until it lifts; the
//                page's own handling (scrolling, zooming, the mouse copies) is prevented
//   mouse        the left button; moves only while it is held; the wheel scrolls
//   keyboard     the named keys of InputEvent::Key, printable characters as text
//   page hidden  the game stands still; on its return the game hears that focus was lost
// The page resumes its audio at the first tap, click or key (browsers keep sound off until
// the player does something).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/painter/PixelBox.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/Log.hpp"
#include "platform/Screen.hpp"

namespace spin {

class WebAudioOut;
class SoftwareCanvas;
class SoftwarePainter;

class WebBackend final : public Backend {
public:
    // `canvas` is the canvas element's CSS selector.
    explicit WebBackend(std::string canvas = "#canvas");
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void attach(Engine& engine) override;
    void pollEvents(std::vector<InputEvent>& out, bool& quit) override;
    void present(Engine& engine) override;
    bool screenshot(Engine& engine, const std::string& file, std::string* error) override;
    AudioOut& audio() override;
    bool paced() const override { return true; }
    bool suspended() const override { return suspended_; }
    double clockSeconds() const override;

    // Event handlers (called by the page's event callbacks).
    void pointer(InputEvent::Kind kind, float cssX, float cssY);
    void touch(int kind, int id, float cssX, float cssY);
    void wheel(float cssDelta);
    void key(const char* key, bool ctrlOrMeta, bool shift);
    void text(const std::string& typed);
    void hidden(bool isHidden);

    // The canvas's size in pixels, as the engine last heard it.
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void fitCanvas();
    // Shows the changed boxes through the 2D canvas, in its byte order.
    void show2d();
    Vec2 toCanvas(float cssX, float cssY) const;

    std::string canvas_;
    Log ownLog_;
    Log* log_ = &ownLog_;
    Engine* engine_ = nullptr;
    std::unique_ptr<SoftwarePainter> painter_;
    std::unique_ptr<SoftwareCanvas> shots_;
    std::unique_ptr<WebAudioOut> audio_;
    DrawList list_;
    std::vector<uint32_t> pixels_;  // what the painter keeps: 0xAARRGGBB
    std::vector<uint32_t> rgba_;    // the same in the 2D canvas's byte order, where WebGL 2 is missing
    std::vector<PixelBox> boxes_;   // what the last paint changed
    int width_ = 0, height_ = 0;
    int paintedW_ = 0;                                         // the width pixels_ were painted at
    double left_ = 0.0, top_ = 0.0, cssW_ = 1.0, cssH_ = 1.0;  // the canvas on the page
    double ratio_ = 1.0;                                       // device pixels per CSS pixel
    Insets insets_;                                            // in device pixels
    std::vector<InputEvent> pending_;
    bool presented_ = false;
    bool hidden_ = false;
    bool away_ = false;  // hidden since the last poll
    bool suspended_ = false;
    bool down_ = false;  // the left mouse button
    int finger_ = -1;    // the touch that drives the pointer
    Vec2 lastPointer_{};
    bool keyboard_ = false;  // the hidden text field has the focus
    bool audioPaused_ = false;
};

}  // namespace spin
