#pragma once
// The desktop back end: a resizable portrait window showing the canvas letterboxed, mouse,
// touch and keyboard as canvas input, and the SDL_mixer device.
//
// Drawing is chosen once, before anything is loaded: SDL's GPU renderer where GL runs on a
// GPU, otherwise our software painter straight into the window's framebuffer (a virtual
// display, a remote one, the offscreen driver). SPIN_RENDERER=software|accelerated overrides
// the choice; SDL's own software renderer is never used.
//
// The window fits the screen's usable area (the size asked for, shrunk to fit with its
// shape kept) and opens centred on it. F11 and Alt+Enter toggle fullscreen; without a window
// manager to do it, the window itself goes borderless over the whole display and back.
// The audio device opens after the first frame is shown, so that a slow or missing sound
// card does not hold the window back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/Log.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace spin {

class AssetStore;
class SdlAudioOut;
class SdlPainter;
class SoftwareCanvas;
class SoftwarePainter;

class SdlWindowBackend final : public Backend {
public:
    // Opens the window; check ok() (the reason is on standard error otherwise).
    SdlWindowBackend(int width, int height, bool fullscreen);
    ~SdlWindowBackend() override;
    bool ok() const { return window_ != nullptr && (renderer_ != nullptr || software_); }
    void attach(Engine& engine) override;

    void pollEvents(std::vector<InputEvent>& out, bool& quit) override;
    void present(Engine& engine) override;
    bool screenshot(Engine& engine, const std::string& file, std::string* error) override;
    AudioOut& audio() override;
    bool paced() const override { return true; }
    bool suspended() const override { return minimised_ || !focused_; }
    double clockSeconds() const override;

    // "software" for our own painter, otherwise the SDL renderer's name.
    const std::string& rendererName() const { return rendererName_; }
    SDL_Window* window() const { return window_; }
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen();

private:
    void chooseRenderer();
    void fitToScreen();
    void outputSize(int& w, int& h) const;
    void setIcon(AssetStore& assets);
    Vec2 toCanvas(float windowX, float windowY) const;
    void pointer(InputEvent::Kind kind, Vec2 at, std::vector<InputEvent>& out);
    bool softwareGl() const;
    bool sdlSoftwareRenderer() const;
    void paintSoftware();

    Log ownLog_;
    Log* log_ = &ownLog_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    std::string rendererName_;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<SoftwarePainter> softwarePainter_;
    SDL_Surface* convert_ = nullptr;  // painted into first when the framebuffer has another format
    bool exposed_ = true;             // the display server must be handed the whole window
    std::unique_ptr<SoftwareCanvas> canvas_;
    std::unique_ptr<SdlAudioOut> audio_;
    Engine* engine_ = nullptr;
    DrawList list_;
    bool presented_ = false;
    bool fullscreen_ = false;
    bool ownFullscreen_ = false;  // borderless over the display, for want of a window manager
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // where the window was before going fullscreen
    bool minimised_ = false;
    bool focused_ = true;  // without a window manager focus may never be reported
    bool wasSuspended_ = false;
    bool down_ = false;
    int64_t finger_ = 0;  // SDL's finger id
    bool fingerDown_ = false;
    Vec2 lastPointer_{};
};

}  // namespace spin
