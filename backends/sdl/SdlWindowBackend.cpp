#include "backends/sdl/SdlWindowBackend.hpp"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "backends/sdl/SdlAudioOut.hpp"
#include "backends/sdl/SdlPainter.hpp"
#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"

namespace spin {

SdlWindowBackend::SdlWindowBackend(int width, int height, bool fullscreen) {
    // The window surface the software renderer draws into must be a plain framebuffer:
    // letting SDL back it with a GL texture makes every frame cost a software GL upload on
    // machines without graphics.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touch arrives as finger events; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "spinshot: cannot start the video system: " << SDL_GetError() << "\n";
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Spinshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        std::cerr << "spinshot: cannot open a window: " << SDL_GetError() << "\n";
        return;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);

    const char* forced = std::getenv("SPIN_RENDERER");
    const char* driver = SDL_GetCurrentVideoDriver();
    bool software = forced ? std::strcmp(forced, "software") == 0
                           : (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
    if (!software) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && !forced && softwareGl()) {
            // GL drawn by the CPU is slower than our own software path.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::cerr << "spinshot: cannot make a renderer: " << SDL_GetError() << "\n";
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
    SDL_StartTextInput();
    stats_ = std::getenv("SPIN_FRAME_STATS") != nullptr;
}

SdlWindowBackend::~SdlWindowBackend() {
    painter_.reset();
    canvas_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindowBackend::softwareGl() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software") != std::string::npos;
}

void SdlWindowBackend::attach(Engine& engine) {
    engine_ = &engine;
    log_ = &engine.log();
    log_->info("window: renderer \"" + rendererName_ + "\" on the \"" +
               std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "\" video driver");
}

AudioOut& SdlWindowBackend::audio() {
    if (!audio_) audio_ = std::make_unique<SdlAudioOut>(*log_);
    return *audio_;
}

double SdlWindowBackend::clockSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

Vec2 SdlWindowBackend::toCanvas(float wx, float wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window units to output pixels (they differ on high-density screens).
    const float px = wx * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    const float py = wy * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    return SdlPainter::viewFor(ow, oh).toCanvas(px, py);
}

void SdlWindowBackend::pointer(InputEvent::Kind kind, Vec2 at, std::vector<InputEvent>& out) {
    lastPointer_ = at;
    InputEvent e;
    e.kind = kind;
    e.position = at;
    out.push_back(e);
}

void SdlWindowBackend::pollEvents(std::vector<InputEvent>& out, bool& quit) {
    quit = false;
    if (!window_) {
        quit = true;
        return;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                down_ = true;
                pointer(InputEvent::Kind::PointerDown, toCanvas(float(ev.button.x), float(ev.button.y)), out);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                lastPointer_ = toCanvas(float(ev.motion.x), float(ev.motion.y));
                if (down_) pointer(InputEvent::Kind::PointerMove, lastPointer_, out);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !down_) break;
                down_ = false;
                pointer(InputEvent::Kind::PointerUp, toCanvas(float(ev.button.x), float(ev.button.y)), out);
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                float y = ev.wheel.preciseY;
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                InputEvent e;
                e.kind = InputEvent::Kind::Wheel;
                e.position = lastPointer_;
                // A notch away from the user shows what is above: the content moves down.
                e.wheel = -y * 120.0f;
                out.push_back(e);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger drives the pointer; others are ignored until it lifts.
                if (ev.type == SDL_FINGERDOWN) {
                    if (fingerDown_) break;
                    fingerDown_ = true;
                    finger_ = ev.tfinger.fingerId;
                } else if (!fingerDown_ || ev.tfinger.fingerId != finger_) {
                    break;
                }
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                const Vec2 at = toCanvas(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh));
                const auto kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                                  : ev.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                            : InputEvent::Kind::PointerMove;
                if (ev.type == SDL_FINGERUP) fingerDown_ = false;
                pointer(kind, at, out);
                break;
            }
            case SDL_TEXTINPUT: {
                InputEvent e;
                e.kind = InputEvent::Kind::Text;
                e.text = ev.text.text;
                out.push_back(e);
                break;
            }
            case SDL_KEYDOWN: {
                using K = InputEvent::Key;
                K k = K::None;
                switch (ev.key.keysym.sym) {
                    case SDLK_BACKSPACE: k = K::Backspace; break;
                    case SDLK_DELETE: k = K::Delete; break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: k = K::Enter; break;
                    case SDLK_ESCAPE: k = K::Escape; break;
                    case SDLK_LEFT: k = K::Left; break;
                    case SDLK_RIGHT: k = K::Right; break;
                    case SDLK_HOME: k = K::Home; break;
                    case SDLK_END: k = K::End; break;
                    case SDLK_TAB: k = K::Tab; break;
                    case SDLK_SPACE: k = K::Space; break;
                    case SDLK_F11: {
                        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        break;
                    }
                    default: break;
                }
                if (k == K::None) break;
                InputEvent e;
                e.kind = InputEvent::Kind::Key;
                e.key = k;
                out.push_back(e);
                break;
            }
            default: break;
        }
    }
    if (suspended()) {
        // What is pressed while away is stale on return: forget the held pointer too, so
        // its release does not click something. The UI still holds that press; it cancels
        // it when the next one comes.
        // The music stands still with the game.
        if (!wasSuspended_ && audio_) audio_->setPaused(true);
        wasSuspended_ = true;
        down_ = false;
        fingerDown_ = false;
        out.clear();
    } else if (wasSuspended_) {
        wasSuspended_ = false;
        if (audio_) audio_->setPaused(false);
        out.clear();
    }
}

void SdlWindowBackend::present(Engine& engine) {
    if (!renderer_) return;
    if (!painter_) painter_ = std::make_unique<SdlPainter>(renderer_, engine.assetStore(), engine.log());
    const double start = stats_ ? clockSeconds() : 0.0;
    buildDrawList(engine, list_);
    painter_->paint(list_);
    SDL_RenderPresent(renderer_);
    if (!stats_) return;
    const double now = clockSeconds();
    paintSeconds_ += now - start;
    ++paintCount_;
    if (statsSince_ == 0.0) statsSince_ = now;
    if (now - statsSince_ >= 10.0) {
        char line[160];
        std::snprintf(line, sizeof line, "window: %d frames painted, %.2f ms each on average (%s)", paintCount_,
                      1000.0 * paintSeconds_ / paintCount_, rendererName_.c_str());
        log_->info(line);
        paintSeconds_ = 0.0;
        paintCount_ = 0;
        statsSince_ = now;
    }
}

bool SdlWindowBackend::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!canvas_) canvas_ = std::make_unique<SoftwareCanvas>(engine.assetStore(), engine.log());
    return canvas_->screenshot(engine, file, error);
}

}  // namespace spin
