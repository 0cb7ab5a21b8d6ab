#include "backends/sdl/SdlWindowBackend.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "backends/painter/SoftwareCanvas.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "backends/sdl/DisplayServer.hpp"
#include "backends/sdl/SdlAudioOut.hpp"
#include "backends/sdl/SdlPainter.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SvgRaster.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/CanvasView.hpp"

namespace spin {

SdlWindowBackend::SdlWindowBackend(int width, int height, bool fullscreen) {
    // The framebuffer the software painter draws into must be a plain one: letting SDL back
    // it with a GL texture makes every frame cost a software GL upload on machines without
    // graphics.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touch arrives as finger events; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "spinshot: cannot start the video system: " << SDL_GetError() << "\n";
        return;
    }
    // Hidden until its size, place and renderer are settled, so nothing shows twice.
    window_ = SDL_CreateWindow("Spinshot", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::cerr << "spinshot: cannot open a window: " << SDL_GetError() << "\n";
        return;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    chooseRenderer();
    if (!ok()) return;
    fitToScreen();
    SDL_ShowWindow(window_);
    // A window manager tells the frame's size only once the window shows.
    SDL_PumpEvents();
    int top = 0;
    if (SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) == 0 && top > 0) fitToScreen();
    if (fullscreen) toggleFullscreen();
    SDL_StartTextInput();
}

SdlWindowBackend::~SdlWindowBackend() {
    painter_.reset();
    softwarePainter_.reset();
    canvas_.reset();
    if (convert_) SDL_FreeSurface(convert_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // After the window: closing the sound device can take a moment.
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowBackend::chooseRenderer() {
    const char* forced = std::getenv("SPIN_RENDERER");
    // SDL's own software renderer never draws the game, even when SDL_RENDER_DRIVER asks for
    // it: it takes two triangles that line up with the screen for a rectangle, so a turning
    // arc flashes as a white box, and it breaks large turned sprites up. Our painter is the
    // software path.
    const char* sdlDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool sdlSoftware = sdlDriver && SDL_strcasecmp(sdlDriver, "software") == 0;
    const bool gpu = !sdlSoftware && (forced ? std::strcmp(forced, "software") != 0 : gpuDrawsFor(window_));
    if (gpu) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && (sdlSoftwareRenderer() || (!forced && softwareGl()))) {
            // The display looked as if it had a GPU, but the renderer draws on the CPU (GL in
            // software, or SDL's own): slower than our painter. Rare (a driver missing), so
            // this one-off cost is accepted.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (renderer_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
        return;
    }
    if (!SDL_GetWindowSurface(window_)) {
        std::cerr << "spinshot: cannot draw into the window: " << SDL_GetError() << "\n";
        return;
    }
    software_ = true;
    rendererName_ = "software";
}

void SdlWindowBackend::fitToScreen() {
    // The size asked for, shrunk with its shape kept until the window and its frame fit the
    // usable area (the screen less panels), centred there.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    const double k = std::min({1.0, static_cast<double>(roomW) / w, static_cast<double>(roomH) / h});
    if (k < 1.0) {
        const int fw = std::max(1, static_cast<int>(std::floor(w * k))),
                  fh = std::max(1, static_cast<int>(std::floor(h * k)));
        log_->info("window: " + std::to_string(w) + "x" + std::to_string(h) + " does not fit the screen's " +
                   std::to_string(usable.w) + "x" + std::to_string(usable.h) + "; opening at " +
                   std::to_string(fw) + "x" + std::to_string(fh));
        w = fw;
        h = fh;
        SDL_SetWindowSize(window_, w, h);
    }
    SDL_SetWindowPosition(window_, usable.x + left + (roomW - w) / 2, usable.y + top + (roomH - h) / 2);
}

bool SdlWindowBackend::sdlSoftwareRenderer() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
    int ow = 1, oh = 1;
    outputSize(ow, oh);
    engine.setOutputSize(ow, oh);
    log_->info("window: drawing with \"" + rendererName_ + "\" on the \"" +
               std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") +
               "\" video driver");
}

AudioOut& SdlWindowBackend::audio() {
    if (!audio_) {
        audio_ = std::make_unique<SdlAudioOut>(*log_);
        if (!presented_) audio_->holdUntilOpened();
    }
    return *audio_;
}

double SdlWindowBackend::clockSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindowBackend::outputSize(int& w, int& h) const {
    w = h = 1;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window_, &w, &h);
}

Vec2 SdlWindowBackend::toCanvas(float wx, float wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    outputSize(ow, oh);
    // Window units to output pixels (they differ on high-density screens).
    const float px = wx * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    const float py = wy * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    return CanvasView::fit(ow, oh).toCanvas(px, py);
}

void SdlWindowBackend::toggleFullscreen() {
    if (!window_) return;
    if (!fullscreen_ && !windowManagerRuns(window_)) {
        // Nothing would carry out the fullscreen request, and SDL would then paint a
        // display-sized picture into the small window: cover the display ourselves.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect d{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &d) != 0) return;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, d.x, d.y);
        SDL_SetWindowSize(window_, d.w, d.h);
        SDL_RaiseWindow(window_);
        ownFullscreen_ = fullscreen_ = true;
        return;
    }
    if (fullscreen_ && ownFullscreen_) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        ownFullscreen_ = fullscreen_ = false;
        return;
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        fullscreen_ = !fullscreen_;
    else
        log_->warn(std::string("window: cannot change fullscreen: ") + SDL_GetError());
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
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimised_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // What the display server lost of the window (it was covered) is
                        // shown again whole: the painter only hands over what it changed.
                        exposed_ = true;
                        break;
                    default:
                        break;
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
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !down_)
                    break;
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
                const SDL_Keycode sym = ev.key.keysym.sym;
                if (sym == SDLK_F11 ||
                    ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT))) {
                    if (!ev.key.repeat) toggleFullscreen();
                    break;
                }
                switch (sym) {
                    case SDLK_BACKSPACE:
                        k = K::Backspace;
                        break;
                    case SDLK_DELETE:
                        k = K::Delete;
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        k = K::Enter;
                        break;
                    case SDLK_ESCAPE:
                        k = K::Escape;
                        break;
                    case SDLK_LEFT:
                        k = K::Left;
                        break;
                    case SDLK_RIGHT:
                        k = K::Right;
                        break;
                    case SDLK_HOME:
                        k = K::Home;
                        break;
                    case SDLK_END:
                        k = K::End;
                        break;
                    case SDLK_TAB:
                        k = K::Tab;
                        break;
                    case SDLK_SPACE:
                        k = K::Space;
                        break;
                    case SDLK_UP:
                        k = K::Up;
                        break;
                    case SDLK_DOWN:
                        k = K::Down;
                        break;
                    case SDLK_PAGEUP:
                        k = K::PageUp;
                        break;
                    case SDLK_PAGEDOWN:
                        k = K::PageDown;
                        break;
                    default:
                        // Letters reach the game only as the chords they make with Ctrl or Cmd.
                        if ((ev.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && sym >= SDLK_a && sym <= SDLK_z)
                            k = ctrlChord(static_cast<char>(sym), (ev.key.keysym.mod & KMOD_SHIFT) != 0);
                        break;
                }
                if (k == K::None) break;
                InputEvent e;
                e.kind = InputEvent::Kind::Key;
                e.key = k;
                out.push_back(e);
                break;
            }
            default:
                break;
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
    // The canvas takes the window's shape before the frame lays it out.
    if (engine_) {
        int ow = 1, oh = 1;
        outputSize(ow, oh);
        engine_->setOutputSize(ow, oh);
    }
}

void SdlWindowBackend::paintSoftware() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (!s) return;
    const Uint32 format = s->format->format;
    const bool converted = format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_XRGB8888;
    if (!converted) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        // The framebuffer keeps what was painted into it; the painter sees a new one (after a
        // resize) by its address and size.
        softwarePainter_->paint(list_, {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch,
                                        format == SDL_PIXELFORMAT_ARGB8888, true});
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    } else {
        // An unusual framebuffer: paint in our format, and let SDL convert.
        if (!convert_ || convert_->w != s->w || convert_->h != s->h) {
            if (convert_) SDL_FreeSurface(convert_);
            convert_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!convert_) return;
            SDL_SetSurfaceBlendMode(convert_, SDL_BLENDMODE_NONE);
        }
        softwarePainter_->paint(list_, {static_cast<uint32_t*>(convert_->pixels), convert_->w, convert_->h,
                                        convert_->pitch, true, true});
    }
    // Only the boxes the painter changed go to the display server, which then copies a few
    // sprites' worth of pixels a frame rather than the whole window.
    std::vector<SDL_Rect> changed;
    for (const PixelBox& b : softwarePainter_->lastPaintedArea())
        if (!b.empty()) changed.push_back({b.x0, b.y0, b.w(), b.h()});
    if (converted) {
        if (exposed_) {
            SDL_BlitSurface(convert_, nullptr, s, nullptr);
        } else {
            for (SDL_Rect r : changed) {
                SDL_Rect to = r;  // SDL clips the destination it is given
                SDL_BlitSurface(convert_, &r, s, &to);
            }
        }
    }
    if (exposed_)
        SDL_UpdateWindowSurface(window_);
    else if (!changed.empty())
        SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
    exposed_ = false;
}

void SdlWindowBackend::present(Engine& engine) {
    if (!ok()) return;
    buildDrawList(engine, list_);
    if (software_) {
        if (!softwarePainter_)
            softwarePainter_ = std::make_unique<SoftwarePainter>(engine.assetStore(), engine.log());
        paintSoftware();
    } else {
        if (!painter_) painter_ = std::make_unique<SdlPainter>(renderer_, engine.assetStore(), engine.log());
        painter_->paint(list_);
        SDL_RenderPresent(renderer_);
    }
    if (presented_) return;
    // What could wait for the first frame.
    presented_ = true;
    setIcon(engine.assetStore());
    if (audio_) audio_->openHeld();
}

void SdlWindowBackend::setIcon(AssetStore& assets) {
    std::string error;
    const std::string file = assets.folder() + "/Desktop/spinshot.png";
    auto img = readPng(file, &error);
    if (!img) {
        log_->warn("window: no icon from " + file + ": " + error);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(img->pixels.data(), img->width, img->height, 32,
                                                           img->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool SdlWindowBackend::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!canvas_) canvas_ = std::make_unique<SoftwareCanvas>(engine.assetStore(), engine.log());
    return canvas_->screenshot(engine, file, error);
}

}  // namespace spin
