#include "backends/web/WebBackend.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backends/painter/SoftwareCanvas.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "backends/web/WebAudioOut.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/CanvasView.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {

// clang-format off
// The page's side: the canvas's place and size, the device pixel ratio and the safe-area
// insets (from the shell's CSS variables, in CSS pixels), in that order; 0, with `out` left
// alone, when none of them can have changed since the last call. Measuring makes the page lay
// itself out, which costs a good part of a frame: it is done only after the window or the
// canvas changed size (a rotation, a zoom, a phone's bars coming and going).
EM_JS(int, spin_web_measure, (const char* selector, double* out), {
    var s = Module["spinLayout"];
    if (!s || s.selector !== UTF8ToString(selector)) {
        s = Module["spinLayout"] = {selector: UTF8ToString(selector), changed: true};
        s.canvas = document.querySelector(s.selector);
        var changed = function() { s.changed = true; };
        window.addEventListener("resize", changed);
        if (window.visualViewport) window.visualViewport.addEventListener("resize", changed);
        if (s.canvas && window.ResizeObserver) new ResizeObserver(changed).observe(s.canvas);
        // A window moved to a screen of another pixel density need not change its size.
        var watchRatio = function() {
            var q = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
            if (q.addEventListener) q.addEventListener("change", function() { changed(); watchRatio(); }, {once: true});
        };
        watchRatio();
    }
    if (!s.changed) return 0;
    s.changed = false;
    var c = s.canvas;
    var r = c ? c.getBoundingClientRect() : {left: 0, top: 0, width: 1, height: 1};
    var style = getComputedStyle(document.documentElement);
    var inset = function(name) { return parseFloat(style.getPropertyValue(name)) || 0; };
    var values = [r.left, r.top, r.width, r.height, window.devicePixelRatio || 1, inset("--safe-top"),
                  inset("--safe-right"), inset("--safe-bottom"), inset("--safe-left")];
    for (var i = 0; i < values.length; ++i) HEAPF64[(out >> 3) + i] = values[i];
    return 1;
});

// Hands rows [y0, y1) of the picture to the canvas, and of them only the box x0..x1. The
// canvas's backing store takes the picture's size first when it differs.
EM_JS(void, spin_web_show, (const char* selector, const unsigned char* rgba, int width, int height,
                            int x0, int y0, int x1, int y1), {
    var c = document.querySelector(UTF8ToString(selector));
    if (!c) return;
    var s = Module["spinShown"];
    if (!s || s.canvas !== c || s.width !== width || s.height !== height) {
        c.width = width;
        c.height = height;
        var ctx = c.getContext("2d", {alpha: false});
        s = Module["spinShown"] = {canvas: c, width: width, height: height, ctx: ctx,
                                   image: ctx.createImageData(width, height)};
    }
    var row = width * 4;
    s.image.data.set(HEAPU8.subarray(rgba + y0 * row, rgba + y1 * row), y0 * row);
    s.ctx.putImageData(s.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
});

// The hidden text field that brings up a phone's keyboard: focused while the game edits a
// field. What was typed into it is taken (and the field emptied) once a frame.
EM_JS(void, spin_web_keyboard, (int show), {
    var t = document.getElementById("typing");
    if (!t) return;
    if (show) t.focus({preventScroll: true});
    else t.blur();
});
EM_JS(char*, spin_web_take_typed, (void), {
    var t = document.getElementById("typing");
    if (!t || !t.value) return 0;
    var v = t.value;
    t.value = "";
    return allocateUTF8(v);
});
EM_JS(int, spin_web_typing_focused, (void), {
    var t = document.getElementById("typing");
    return t && document.activeElement === t ? 1 : 0;
});
// clang-format on

// In web/library.js: shows the boxes (x0, y0, x1, y1 each) of the painter's pixels through
// WebGL; 0 when the page has no WebGL 2.
extern "C" int spin_web_show_gl(const char* selector, const uint32_t* argb, int width, int height,
                                const int* boxes, int count);
static_assert(sizeof(spin::PixelBox) == 4 * sizeof(int), "boxes go to the page as four ints each");

spin::WebBackend* self(void* user) { return static_cast<spin::WebBackend*>(user); }

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? spin::InputEvent::Kind::PointerDown
                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? spin::InputEvent::Kind::PointerUp
                                                         : spin::InputEvent::Kind::PointerMove;
    self(user)->pointer(kind, static_cast<float>(e->clientX), static_cast<float>(e->clientY));
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                          : 3;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        self(user)->touch(kind, static_cast<int>(t.identifier), static_cast<float>(t.clientX),
                          static_cast<float>(t.clientY));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse copies of the touch
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // Lines and pages in CSS pixels, as a browser scrolls them.
    const double perUnit = e->deltaMode == DOM_DELTA_LINE   ? 40.0
                           : e->deltaMode == DOM_DELTA_PAGE ? 800.0
                                                            : 1.0;
    self(user)->wheel(static_cast<float>(e->deltaY * perUnit));
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    const bool ctrlOrMeta = e->ctrlKey || e->metaKey;
    self(user)->key(e->key, ctrlOrMeta, e->shiftKey);
    // Keys the game takes stay away from the page (Space would scroll, Tab move focus, the
    // undo chords undo in the page's own fields).
    return std::strcmp(e->key, "Tab") == 0 || std::strcmp(e->key, " ") == 0 ||
           std::strcmp(e->key, "Backspace") == 0 ||
           (ctrlOrMeta && e->key[0] && !e->key[1] &&
            spin::ctrlChord(e->key[0], e->shiftKey) != spin::Key::None);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->hidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

namespace spin {

WebBackend::WebBackend(std::string canvas) : canvas_(std::move(canvas)) {
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse);
    // Moves and the release are heard on the whole window, so a drag that leaves the canvas
    // still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_wheel_callback(c, this, EM_TRUE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden != 0;
    fitCanvas();
}

WebBackend::~WebBackend() {
    emscripten_html5_remove_all_event_listeners();
    painter_.reset();
    shots_.reset();
    audio_.reset();
}

void WebBackend::attach(Engine& engine) {
    engine_ = &engine;
    log_ = &engine.log();
    engine.setOutputSize(width_, height_, insets_);
    log_->info("browser: canvas " + std::to_string(width_) + "x" + std::to_string(height_) + " at " +
               std::to_string(ratio_) + " device pixels per CSS pixel");
}

AudioOut& WebBackend::audio() {
    if (!audio_) {
        audio_ = std::make_unique<WebAudioOut>(*log_);
    }
    return *audio_;
}

double WebBackend::clockSeconds() const { return emscripten_get_now() / 1000.0; }

void WebBackend::fitCanvas() {
    double m[9] = {};
    if (!spin_web_measure(canvas_.c_str(), m)) return;
    ratio_ = m[4] > 0.0 ? m[4] : 1.0;
    left_ = m[0];
    top_ = m[1];
    cssW_ = std::max(1.0, m[2]);
    cssH_ = std::max(1.0, m[3]);
    width_ = std::max(1, static_cast<int>(std::lround(cssW_ * ratio_)));
    height_ = std::max(1, static_cast<int>(std::lround(cssH_ * ratio_)));
    const auto px = [this](double css) { return static_cast<float>(css * ratio_); };
    insets_ = {px(m[5]), px(m[6]), px(m[7]), px(m[8])};
}

Vec2 WebBackend::toCanvas(float cssX, float cssY) const {
    const float px = static_cast<float>((cssX - left_) * width_ / cssW_);
    const float py = static_cast<float>((cssY - top_) * height_ / cssH_);
    return CanvasView::fit(width_, height_).toCanvas(px, py);
}

void WebBackend::pointer(InputEvent::Kind kind, float cssX, float cssY) {
    if (kind == InputEvent::Kind::PointerDown) {
        down_ = true;
    } else if (!down_) {
        return;
    } else if (kind == InputEvent::Kind::PointerUp) {
        down_ = false;
    }
    InputEvent e;
    e.kind = kind;
    e.position = toCanvas(cssX, cssY);
    pending_.push_back(e);
    lastPointer_ = e.position;
}

void WebBackend::touch(int kind, int id, float cssX, float cssY) {
    if (kind == 0) {
        if (finger_ >= 0) return;
        finger_ = id;
    } else if (id != finger_) {
        return;
    }
    InputEvent e;
    e.kind = kind == 0   ? InputEvent::Kind::PointerDown
             : kind == 1 ? InputEvent::Kind::PointerMove
                         : InputEvent::Kind::PointerUp;
    e.position = toCanvas(cssX, cssY);
    if (kind >= 2) finger_ = -1;
    pending_.push_back(e);
    lastPointer_ = e.position;
}

void WebBackend::wheel(float cssDelta) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.position = lastPointer_;
    // Positive deltaY shows what is below: the content moves up, 120 units for a notch of the
    // wheel (100 CSS pixels), as on the desktop.
    e.wheel = cssDelta * 1.2f;
    pending_.push_back(e);
}

void WebBackend::key(const char* name, bool ctrlOrMeta, bool shift) {
    const std::string k(name);
    const InputEvent::Key named = ctrlOrMeta && k.size() == 1 ? ctrlChord(k[0], shift)
                                  : k == " "                  ? InputEvent::Key::Space
                                  : k == "ArrowLeft"          ? InputEvent::Key::Left
                                  : k == "ArrowRight"         ? InputEvent::Key::Right
                                  : k == "ArrowUp"            ? InputEvent::Key::Up
                                  : k == "ArrowDown"          ? InputEvent::Key::Down
                                                              : keyFromName(k);
    if (named != InputEvent::Key::None) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = named;
        pending_.push_back(e);
    }
    // A printable character is one code point; named keys ("Shift", "F5") are longer words.
    const unsigned char first = k.empty() ? 0 : static_cast<unsigned char>(k[0]);
    const size_t length = first < 0x80 ? 1 : first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : 2;
    // Typed into the hidden field, the character arrives through it instead.
    if (!ctrlOrMeta && !k.empty() && k.size() == length && k != " " && !spin_web_typing_focused()) text(k);
    if (k == " " && !spin_web_typing_focused()) text(" ");
}

void WebBackend::text(const std::string& typed) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = typed;
    pending_.push_back(e);
}

void WebBackend::hidden(bool isHidden) {
    hidden_ = isHidden;
    if (isHidden) away_ = true;
}

void WebBackend::pollEvents(std::vector<InputEvent>& out, bool& quit) {
    quit = false;
    if (char* typed = spin_web_take_typed()) {
        text(typed);
        std::free(typed);
    }
    // Hidden since the last frame, even when back already: the browser gives no frames to a
    // hidden page, so the return may come before the loop ever saw it go.
    suspended_ = hidden_ || away_;
    away_ = false;
    if (suspended_) {
        down_ = false;
        finger_ = -1;
        pending_.clear();
    } else {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    // The music stands still with the game.
    if (audio_ && suspended_ != audioPaused_) {
        audioPaused_ = suspended_;
        audio_->setPaused(suspended_);
    }
    fitCanvas();
    if (!engine_) return;
    engine_->setOutputSize(width_, height_, insets_);
    const bool editing = engine_->ui().focusedField() != nullptr;
    if (editing != keyboard_) {
        keyboard_ = editing;
        spin_web_keyboard(editing ? 1 : 0);
    }
}

void WebBackend::present(Engine& engine) {
    buildDrawList(engine, list_);
    if (!painter_) painter_ = std::make_unique<SoftwarePainter>(engine.assetStore(), engine.log());
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const bool kept = pixels_.size() == size && paintedW_ == width_;
    if (!kept) {
        pixels_.assign(size, 0u);
        paintedW_ = width_;
    }
    painter_->paint(list_, {pixels_.data(), width_, height_, width_ * 4, true, kept});
    boxes_.clear();
    for (const PixelBox& box : painter_->lastPaintedArea())
        if (const PixelBox b = intersect(box, {0, 0, width_, height_}); !b.empty()) boxes_.push_back(b);
    if (!boxes_.empty() && !spin_web_show_gl(canvas_.c_str(), pixels_.data(), width_, height_,
                                             &boxes_.front().x0, static_cast<int>(boxes_.size())))
        show2d();
    if (presented_) return;
    presented_ = true;
    EM_ASM({
        if (Module['onFirstFrame']) Module['onFirstFrame']();
    });
}

void WebBackend::show2d() {
    if (rgba_.size() != pixels_.size()) rgba_.assign(pixels_.size(), 0u);
    PixelBox band;
    for (const PixelBox& b : boxes_) {
        // The 2D canvas takes bytes R, G, B, A: red and blue change places.
        for (int y = b.y0; y < b.y1; ++y) {
            const uint32_t* from = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
            uint32_t* to = rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
            for (int x = b.x0; x < b.x1; ++x) {
                const uint32_t p = from[x];
                to[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
            }
        }
        band = unite(band, b);
    }
    spin_web_show(canvas_.c_str(), reinterpret_cast<const unsigned char*>(rgba_.data()), width_, height_,
                  band.x0, band.y0, band.x1, band.y1);
}

bool WebBackend::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!shots_) shots_ = std::make_unique<SoftwareCanvas>(engine.assetStore(), engine.log());
    return shots_->screenshot(engine, file, error);
}

}  // namespace spin
