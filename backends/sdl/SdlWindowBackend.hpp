#pragma once
// The desktop back end: a resizable portrait window showing the canvas letterboxed, mouse,
// touch and keyboard as canvas input, and the SDL_mixer device.
//
// Renderer: an accelerated one when the machine has real graphics; the software renderer
// on a plain framebuffer (no GL behind it) otherwise, which is what keeps a frame cheap on
// a virtual display or the offscreen driver. SPIN_RENDERER=software|accelerated overrides
// the choice; SPIN_FRAME_STATS=1 logs the average paint time every ten seconds.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/Log.hpp"

namespace spin {

class SdlAudioOut;
class SdlPainter;
class SoftwareCanvas;

class SdlWindowBackend final : public Backend {
public:
    // Opens the window; check ok() (the reason is on standard error otherwise).
    SdlWindowBackend(int width, int height, bool fullscreen);
    ~SdlWindowBackend() override;
    bool ok() const { return renderer_ != nullptr; }
    void attach(Engine& engine);

    void pollEvents(std::vector<InputEvent>& out, bool& quit) override;
    void present(Engine& engine) override;
    bool screenshot(Engine& engine, const std::string& file, std::string* error) override;
    AudioOut& audio() override;
    bool paced() const override { return true; }
    bool suspended() const override { return minimised_ || !focused_; }
    double clockSeconds() const override;

    const std::string& rendererName() const { return rendererName_; }

private:
    Vec2 toCanvas(float windowX, float windowY) const;
    void pointer(InputEvent::Kind kind, Vec2 at, std::vector<InputEvent>& out);
    bool softwareGl() const;

    Log ownLog_;
    Log* log_ = &ownLog_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<SoftwareCanvas> canvas_;
    std::unique_ptr<SdlAudioOut> audio_;
    Engine* engine_ = nullptr;
    DrawList list_;
    bool minimised_ = false;
    bool focused_ = true;  // without a window manager focus may never be reported
    bool wasSuspended_ = false;
    bool down_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    Vec2 lastPointer_{};
    bool stats_ = false;
    double paintSeconds_ = 0.0;
    int paintCount_ = 0;
    double statsSince_ = 0.0;
};

}  // namespace spin
