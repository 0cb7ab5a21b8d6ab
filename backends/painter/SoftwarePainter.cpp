#include "backends/painter/SoftwarePainter.hpp"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "backends/painter/ChangedArea.hpp"
#include "backends/painter/TurnedDraw.hpp"
#include "backends/text/TextPieces.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/render/Backdrop.hpp"
#include "engine/render/RadialFill.hpp"

namespace spin {

namespace {

// How bright the letterbox bars show the background.
constexpr float kBarBrightness = 0.45f;

using Box = PixelBox;

int roundPx(float v) { return static_cast<int>(std::lround(v)); }

pixman_color_t premultiplied(Color c, float brightness = 1.0f) {
    auto ch = [](float v) {
        return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
    };
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {ch(c.r * a * brightness), ch(c.g * a * brightness), ch(c.b * a * brightness), ch(a)};
}

pixman_image_t* solid(Color c, float brightness = 1.0f) {
    const pixman_color_t pc = premultiplied(c, brightness);
    return pixman_image_create_solid_fill(&pc);
}

void setTransform(pixman_image_t* img, const Affine& outputToSource) {
    const Affine& m = outputToSource;
    pixman_transform_t t;
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.c);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.b);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    t.matrix[2][0] = 0;
    t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(img, &t);
}

// Bitmap pixels (rows down) of `src` to the command's units (y up) of the rectangle showing it.
Affine pixelsToLocal(const Box& src, const Rect& r) {
    const float sx = r.w / static_cast<float>(src.w()), sy = -r.h / static_cast<float>(src.h());
    return {sx, 0, 0, sy, r.x - static_cast<float>(src.x0) * sx, r.y + r.h - static_cast<float>(src.y0) * sy};
}

bool straight(const Affine& m) { return std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f; }

// A transform made of a turn, one scale and a move (no shear, no mirror).
bool similarity(const Affine& m) {
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const float det = m.a * m.d - m.b * m.c;
    return det > 0.0f && std::abs(sx - sy) <= 1e-3f * sx &&
           std::abs(m.a * m.c + m.b * m.d) <= 1e-3f * sx * sy;
}

// A transform that keeps shapes: a turn, one scale, a move and maybe a mirror.
bool keepsShape(const Affine& m) {
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    return sx > 0.0f && std::abs(sx - sy) <= 1e-3f * sx && std::abs(m.a * m.c + m.b * m.d) <= 1e-3f * sx * sy;
}

// Where the command's picture is sampled: a picture that looks the same at every angle is
// sampled upright, since turning it would change nothing but the cost; only its place and size
// count (and a radial fill's outline, which still turns). Both are snapped to a fine grid: a
// turn leaves them alone only up to rounding, and a picture that moved by rounding alone
// would be painted again whole, frame after frame.
Affine pictureToPixels(const DrawCommand& c, const SpriteBitmap& b, const Affine& toPixels) {
    const Affine& m = c.transform;
    if (!b.sameAtEveryAngle || !similarity(m) || c.nineSlice) return toPixels * m;
    auto snap = [](float v, float grid) { return std::round(v * grid) / grid; };
    const Vec2 centre = c.rect.center(), moved = m.apply(centre);
    const Vec2 at{snap(moved.x, 256.0f), snap(moved.y, 256.0f)};
    const float k = snap(std::hypot(m.a, m.b), 65536.0f);
    return toPixels * Affine{k, 0, 0, k, at.x - k * centre.x, at.y - k * centre.y};
}

pixman_image_t* imageOf(const ArgbImage& img, const Box& b) {
    auto* first = const_cast<uint32_t*>(img.pixels.data()) +
                  static_cast<size_t>(b.y0) * static_cast<size_t>(img.width) + static_cast<size_t>(b.x0);
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, b.w(), b.h(), first, img.width * 4);
}

// The box (x0, y0, x1, y1) that `r` covers under `m`.
std::array<float, 4> boundsUnder(const Affine& m, const Rect& r) {
    const Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                             m.apply({r.x + r.w, r.y + r.h})};
    std::array<float, 4> b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        b[0] = std::min(b[0], c.x);
        b[1] = std::min(b[1], c.y);
        b[2] = std::max(b[2], c.x);
        b[3] = std::max(b[3], c.y);
    }
    return b;
}

// The wedge a radial fill shows of its picture, in output pixels: its rays turn with the
// command even where the picture itself is sampled upright, about the picture's centre
// (`picturePx`: where the picture is sampled). Off when it sweeps the whole turn.
TurnedWedge radialWedge(const DrawCommand& c, const Affine& toPx, const Affine& picturePx) {
    const RadialSweep sweep = radialSweep(c.fillAmount, c.fillOrigin, c.fillClockwise);
    TurnedWedge wedge;
    if (std::abs(sweep.sweepDeg) >= 360.0f) return wedge;
    auto towards = [&](float deg) {
        const Vec2 v = toPx.applyVector({std::cos(deg * kDegToRad), std::sin(deg * kDegToRad)});
        return v / std::max(1e-6f, std::hypot(v.x, v.y));
    };
    wedge.on = true;
    wedge.centre = picturePx.apply(c.rect.center());
    wedge.from = towards(sweep.startDeg);
    wedge.to = towards(sweep.startDeg + sweep.sweepDeg);
    const Vec2 mid = towards(sweep.startDeg + sweep.sweepDeg * 0.5f);
    wedge.turn = wedge.from.x * mid.y - wedge.from.y * mid.x >= 0.0f ? 1.0f : -1.0f;
    wedge.wide = std::abs(sweep.sweepDeg) > 180.0f;
    return wedge;
}

// Where a source of sw x sh pixels lands under `f` (source pixels to output pixels), and how
// to sample it there. Upright placements snap to whole pixels, so neighbours meet exactly.
struct Placement {
    Box region;
    Affine toSource;
    pixman_filter_t filter = PIXMAN_FILTER_BILINEAR;
    pixman_repeat_t repeat = PIXMAN_REPEAT_NONE;
    // A plain copy: no transform at all, the source offset by whole pixels, which is what
    // pixman's fastest paths (a memcpy for opaque pictures) take.
    bool copy = false;
    int dx = 0, dy = 0;
    int srcX(int destX) const { return copy ? destX + dx : destX; }
    int srcY(int destY) const { return copy ? destY + dy : destY; }
};

// `snap`: a picture shown within half a pixel of its own size across its whole width and
// height is copied too (a whole sprite drawn for the size it is shown at); the parts of a
// nine-slice must keep to their exact edges instead.
Placement place(Affine f, int sw, int sh, const Box& bounds, bool snap = false) {
    Placement p;
    const bool aligned = straight(f);
    const float tolerance = snap ? 0.5f / static_cast<float>(std::max({sw, sh, 1})) : 1e-4f;
    if (aligned && std::abs(f.a - 1.0f) < tolerance && std::abs(f.d - 1.0f) < tolerance) {
        // Shown at its own size: a copy, on whole pixels.
        f.a = f.d = 1.0f;
        f.b = f.c = 0.0f;
        f.tx = std::round(f.tx);
        f.ty = std::round(f.ty);
        p.filter = PIXMAN_FILTER_NEAREST;
        p.copy = true;
        p.dx = -static_cast<int>(f.tx);
        p.dy = -static_cast<int>(f.ty);
    }
    const auto [x0, y0, x1, y1] = boundsUnder(f, {0, 0, float(sw), float(sh)});
    if (aligned) {
        // The edge pixels sample inside the source, never the transparent outside.
        p.region = {roundPx(x0), roundPx(y0), roundPx(x1), roundPx(y1)};
        p.repeat = p.copy ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD;
    } else {
        // Outside the source reads transparent, which antialiases the turned edges.
        p.region = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                    static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
    }
    p.region = intersect(p.region, bounds);
    p.toSource = f.inverse();
    return p;
}

void prepare(pixman_image_t* img, const Placement& p) {
    if (p.copy)
        pixman_image_set_transform(img, nullptr);
    else
        setTransform(img, p.toSource);
    pixman_image_set_filter(img, p.filter, nullptr, 0);
    pixman_image_set_repeat(img, p.repeat);
}

// Whether the output pixels `r` sample only clear cells of `b` through `toSource`.
bool clearUnder(const SpriteBitmap& b, const Affine& toSource, const Box& r) {
    const auto [u0, v0, u1, v1] =
        boundsUnder(toSource, {float(r.x0), float(r.y0), float(r.w()), float(r.h())});
    const int cx0 = std::max(0, static_cast<int>(std::floor(u0)) / SpriteBitmap::kCell),
              cy0 = std::max(0, static_cast<int>(std::floor(v0)) / SpriteBitmap::kCell);
    const int cx1 = std::min(b.cellsW - 1, static_cast<int>(std::ceil(u1)) / SpriteBitmap::kCell),
              cy1 = std::min(b.cellsH - 1, static_cast<int>(std::ceil(v1)) / SpriteBitmap::kCell);
    // The box may reach past the picture, which is clear there; a box that misses it wholly
    // has nothing to draw either.
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x)
            if (!b.clearAround[static_cast<size_t>(y * b.cellsW + x)]) return false;
    return true;
}

bool white(Color c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

}  // namespace

// Pixels to lay down: premultiplied ARGB, `stride` pixels from one row to the next. A pixman
// image of them is made only for the composites that need one.
struct Picture {
    uint32_t* pixels = nullptr;
    int w = 0, h = 0, stride = 0;

    static Picture of(pixman_image_t* img) {
        return {pixman_image_get_data(img), pixman_image_get_width(img), pixman_image_get_height(img),
                pixman_image_get_stride(img) / 4};
    }
    static Picture of(const ArgbImage& img, const Box& b) {
        auto* first = const_cast<uint32_t*>(img.pixels.data()) +
                      static_cast<size_t>(b.y0) * static_cast<size_t>(img.width) + static_cast<size_t>(b.x0);
        return {first, b.w(), b.h(), img.width};
    }
    pixman_image_t* image() const {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, stride * 4);
    }
};

struct SoftwarePainter::Frame {
    pixman_image_t* dst = nullptr;
    Box target;  // the whole target
    Box canvas;  // the canvas's pixels inside the target
    Box bounds;  // where the current command may draw
    Box area;    // what is being painted again (the canvas, or a part that changed)
    CanvasView view;
    Affine toPixels;  // canvas units to output pixels
    float spriteScale = 1.0f;
    int* composites = nullptr;
    // The scene's background, which the letterbox bars extend.
    const DrawCommand* backdrop = nullptr;

    // Lays `src` down through `f` (its pixels to output pixels), tinted.
    // `whole`: the bitmap `src` shows all of; it may let an upright opaque placement be a
    // plain copy and a sparse or turned one pass over its empty parts.
    // `wedge`: only what lies inside it is drawn (a radial fill).
    void compose(const Picture& src, const Affine& f, Color tint, const SpriteBitmap* whole = nullptr,
                 const TurnedWedge* wedge = nullptr) {
        const int sw = src.w, sh = src.h;
        const bool opaque = whole && whole->opaque;
        const Placement p = place(f, sw, sh, bounds, whole != nullptr);
        if (p.region.empty()) return;
        const Box& r = p.region;
        const bool turned = !straight(f);
        // Mostly clear and shown at its own size: our pass copies only the cells with ink;
        // scaled, pixman's resampling is the quicker.
        const bool sparse = p.copy && whole && whole->sparse && r.w() * r.h() >= 64 * 64;
        if (turned || !white(tint) || wedge || sparse) {
            // Turned, coloured or mostly empty: our own pass, which samples only what the
            // picture covers, skips its clear cells and tints as it goes.
            TurnedSource ts{src.pixels, sw, sh, src.stride};
            ts.clampEdges = !turned;
            static_assert(SpriteBitmap::kCell == kTurnedCell, "the painter walks the bitmap's own cells");
            if (whole && !whole->clearAround.empty()) {
                // A box that shows only clear cells of the picture (the middle of a ring
                // under a target moving across it) is passed at once.
                if (clearUnder(*whole, p.toSource, r)) return;
                ts.clearAround = whole->clearAround.data();
                ts.cellsW = whole->cellsW;
                ts.cellsH = whole->cellsH;
            }
            drawTurned(ts, p.toSource, pixman_image_get_data(dst), pixman_image_get_stride(dst) / 4, r.x0,
                       r.y0, r.x1, r.y1, TurnedTint::of(tint), wedge ? *wedge : TurnedWedge{});
            ++*composites;
            return;
        }
        pixman_image_t* image = src.image();
        prepare(image, p);
        pixman_image_t* mask = tint.a < 0.999f ? solid({0, 0, 0, tint.a}) : nullptr;
        const pixman_op_t op = opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        pixman_image_composite32(op, image, mask, dst, p.srcX(r.x0), p.srcY(r.y0), 0, 0, r.x0, r.y0, r.w(),
                                 r.h());
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(image);
        ++*composites;
    }

    // The bitmap's pixels `src` shown in `local` (the command's units) under `toPx`.
    void part(const SpriteBitmap& b, const Box& src, const Affine& toPx, const Rect& local, Color tint,
              const TurnedWedge* wedge = nullptr) {
        if (src.empty() || local.w <= 0.0f || local.h <= 0.0f) return;
        const ArgbImage& img = b.image;
        // The view's pixels start at its own corner.
        const Affine shift{1, 0, 0, 1, static_cast<float>(src.x0), static_cast<float>(src.y0)};
        const bool all = src.x0 == 0 && src.y0 == 0 && src.x1 == img.width && src.y1 == img.height;
        compose(Picture::of(img, src), toPx * pixelsToLocal(src, local) * shift, tint, all ? &b : nullptr,
                wedge);
    }

    // Coverage `mask` (sw x sh) laid down in `colour` through `f`.
    void ink(pixman_image_t* mask, int sw, int sh, const Affine& f, Color colour) {
        const Placement p = place(f, sw, sh, bounds);
        if (p.region.empty()) return;
        prepare(mask, p);
        const Box& r = p.region;
        pixman_image_t* src = solid(colour);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, p.srcX(r.x0), p.srcY(r.y0), r.x0, r.y0,
                                 r.w(), r.h());
        pixman_image_unref(src);
        ++*composites;
    }

    // A polygon fan (first point the centre) in the command's units, filled from `src`, whose
    // pixel (x + dx, y + dy) or transform gives output pixel (x, y), or with `src` solid.
    void fan(const std::vector<Vec2>& points, const Affine& toPx, pixman_image_t* src, int dx = 0,
             int dy = 0) {
        if (points.size() < 3) return;
        std::vector<pixman_triangle_t> tris;
        auto fixed = [&](Vec2 p) {
            const Vec2 q = toPx.apply(p);
            return pixman_point_fixed_t{pixman_double_to_fixed(q.x), pixman_double_to_fixed(q.y)};
        };
        for (size_t i = 1; i + 1 < points.size(); ++i)
            tris.push_back({fixed(points[0]), fixed(points[i]), fixed(points[i + 1])});
        pixman_composite_triangles(PIXMAN_OP_OVER, src, dst, PIXMAN_a8, dx, dy, 0, 0,
                                   static_cast<int>(tris.size()), tris.data());
        ++*composites;
    }

    // A plain rectangle of colour.
    void fill(const Affine& toPx, const Rect& r, Color colour) {
        if (r.w <= 0.0f || r.h <= 0.0f || colour.a <= 0.0f) return;
        pixman_image_t* src = solid(colour);
        if (straight(toPx)) {
            const Vec2 a = toPx.apply({r.x, r.y}), b = toPx.apply({r.x + r.w, r.y + r.h});
            const Box box = intersect({roundPx(std::min(a.x, b.x)), roundPx(std::min(a.y, b.y)),
                                       roundPx(std::max(a.x, b.x)), roundPx(std::max(a.y, b.y))},
                                      bounds);
            if (!box.empty()) {
                pixman_image_composite32(colour.a >= 0.999f ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, nullptr,
                                         dst, 0, 0, 0, 0, box.x0, box.y0, box.w(), box.h());
                ++*composites;
            }
        } else {
            fan({r.center(),
                 {r.x, r.y},
                 {r.x + r.w, r.y},
                 {r.x + r.w, r.y + r.h},
                 {r.x, r.y + r.h},
                 {r.x, r.y}},
                toPx, src);
        }
        pixman_image_unref(src);
    }
};

SoftwarePainter::SoftwarePainter(AssetStore& assets, Log& log)
    : assets_(assets), log_(log), text_(std::make_unique<TextPieces>(log)) {}

SoftwarePainter::~SoftwarePainter() {
    for (auto& [key, u] : uprights_) pixman_image_unref(u.image);
}

const SpriteBitmap* SoftwarePainter::bitmapFor(const DrawCommand& c, const Frame& f) {
    const auto shown = shown_.find(c.sprite.id);
    // A sprite shown twice after it was drawn for its size keeps those pixels (drawing it
    // again would stall that frame) until the sprite scale moves on.
    const bool sized = shown != shown_.end() && shown->second.w > 0 &&
                       (!shown->second.shared || shown->second.scale == f.spriteScale);
    const SpriteBitmap* b = sized ? assets_.spriteBitmapSized(c.sprite, shown->second.w, shown->second.h)
                                  : assets_.spriteBitmap(c.sprite, f.spriteScale);
    if (!b || b->image.width <= 0 || b->image.height <= 0) return nullptr;  // the store has logged why
    return b;
}

void SoftwarePainter::paint(const DrawList& list, const PixelTarget& target) {
    paint(list, target, CanvasView::fit(target.width, target.height));
}

void SoftwarePainter::paint(const DrawList& list, const PixelTarget& target, const CanvasView& v) {
    composites_ = 0;
    ++frame_;
    if (!target.pixels || target.width <= 0 || target.height <= 0) return;
    Frame f;
    f.dst = pixman_image_create_bits(target.alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, target.width,
                                     target.height, target.pixels, target.stride);
    if (!f.dst) return;
    f.target = {0, 0, target.width, target.height};
    f.view = v;
    f.toPixels = v.toPixelsTransform();
    f.spriteScale = spriteScale_.follow(v.scale);
    f.composites = &composites_;
    const Rect cp = v.canvasPixels();
    f.canvas =
        intersect({roundPx(cp.x), roundPx(cp.y), roundPx(cp.x + cp.w), roundPx(cp.y + cp.h)}, f.target);

    f.backdrop = sceneBackdrop(list);
    followShownSizes(list, f.backdrop, f.spriteScale);
    std::vector<CommandLook> before = std::move(looks_);
    looks_.clear();
    looks_.reserve(list.commands.size());
    textScales_.assign(list.commands.size(), 0.0f);
    for (size_t i = 0; i < list.commands.size(); ++i) looks_.push_back(look(list, i, f));

    // What the target shows from the last paint decides how much must be painted again.
    LookHash whole;
    whole.add(target.pixels)
        .add(static_cast<uint64_t>(target.width))
        .add(static_cast<uint64_t>(target.height));
    whole.add(static_cast<uint64_t>(target.stride)).add(static_cast<uint64_t>(target.alpha));
    for (float k : {f.toPixels.a, f.toPixels.d, f.toPixels.tx, f.toPixels.ty, f.spriteScale,
                    list.background.r, list.background.g, list.background.b})
        whole.add(k);
    // The bars extend the background: when it changes they do too.
    if (f.backdrop) whole.add(looks_[static_cast<size_t>(f.backdrop - list.commands.data())].key);
    const bool fresh = !reuse_ || !target.kept || list.frame < 0 || whole.h != lastWhole_;
    lastWhole_ = whole.h;
    areas_ = fresh ? std::vector<Box>{f.target} : changedArea(before, looks_, f.canvas);
    if (fresh) bars(list, f);
    // An opaque background picture covers the canvas, so the colour under it would never show.
    const SpriteBitmap* cover = f.backdrop && f.backdrop->sprite ? bitmapFor(*f.backdrop, f) : nullptr;
    pixman_image_t* bg = cover && cover->opaque ? nullptr : solid(list.background.withAlpha(1.0f));
    // No copy of the still commands is kept: the framebuffer holds their pixels, and a box
    // painted again draws them straight from their sprites (the background a copy, an orbit
    // guide only its cells with ink), which costs about what copying them from a layer of
    // their own would, without a second framebuffer's worth of memory.
    for (const Box& area : areas_) {
        f.area = intersect(area, f.canvas);
        if (f.area.empty()) continue;
        // The clip the last area's commands left would cut the background short.
        pixman_image_set_clip_region32(f.dst, nullptr);
        f.bounds = {};
        layDown(list, 0, list.commands.size(), f, bg);
    }
    if (bg) pixman_image_unref(bg);
    pixman_image_unref(f.dst);
    text_->endFrame();
    if (frame_ % 120 == 0) {
        std::erase_if(textMotion_, [&list](const auto& m) { return list.frame - m.second.frame > 240; });
        std::erase_if(sized_, [this](const auto& s) { return frame_ - s.second.used > 240; });
        for (auto it = uprights_.begin(); it != uprights_.end();) {
            if (frame_ - it->second.used > 240) {
                pixman_image_unref(it->second.image);
                it = uprights_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SoftwarePainter::layDown(const DrawList& list, size_t from, size_t to, Frame& f,
                              pixman_image_t* background) {
    if (background) {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, f.dst, 0, 0, 0, 0, f.area.x0, f.area.y0,
                                 f.area.w(), f.area.h());
        ++composites_;
    }
    for (size_t i = from; i < to; ++i) {
        const DrawCommand& c = list.commands[i];
        if (intersect(looks_[i].box, f.area).empty()) continue;
        setClip(c, f);
        if (f.bounds.empty()) continue;
        if (c.kind == DrawCommand::Kind::Image)
            image(c, f);
        else
            text(c, list, textScales_[i], f);
    }
}

CommandLook SoftwarePainter::look(const DrawList& list, size_t index, Frame& f) {
    const DrawCommand& c = list.commands[index];
    LookHash key;
    key.add(static_cast<uint64_t>(c.kind));
    const Affine toPx = f.toPixels * c.transform;
    for (float k : {toPx.a, toPx.b, toPx.c, toPx.d, toPx.tx, toPx.ty, c.rect.x, c.rect.y, c.rect.w, c.rect.h,
                    c.color.r, c.color.g, c.color.b, c.color.a})
        key.add(k);
    const Box clip = clipBox(c, f);
    key.add(static_cast<uint64_t>(clip.x0)).add(static_cast<uint64_t>(clip.y0));
    key.add(static_cast<uint64_t>(clip.x1)).add(static_cast<uint64_t>(clip.y1));
    // The pixels it may touch: its rectangle's corners, and a pixel around for the sampling.
    Rect reach = c.rect;
    Affine placed = toPx;
    bool wedgeOver = false;  // a turning wedge over a picture drawn upright
    const SpriteBitmap* drawn = nullptr;
    if (c.kind == DrawCommand::Kind::Image) {
        key.add(static_cast<uint64_t>(c.sprite.id)).add(static_cast<uint64_t>(c.fill)).add(c.fillAmount);
        key.add(static_cast<uint64_t>(c.fillOrigin)).add(static_cast<uint64_t>(c.fillClockwise));
        key.add(static_cast<uint64_t>(c.nineSlice));
        for (float k : c.border) key.add(k);
        if (c.sprite) {
            const SpriteBitmap* b = drawn = bitmapFor(c, f);
            key.add(b).add(b ? b->image.pixels.data() : nullptr);
            if (b) {
                key.add(static_cast<uint64_t>(b->image.width)).add(static_cast<uint64_t>(b->image.height));
                placed = pictureToPixels(c, *b, f.toPixels);
                wedgeOver = c.fill == FillMethod::Radial360 && b->sameAtEveryAngle && !c.nineSlice &&
                            similarity(c.transform);
            }
        }
    } else if (c.text >= 0 && c.text < static_cast<int>(list.texts.size())) {
        const DrawText& block = list.texts[static_cast<size_t>(c.text)];
        const float ppu = textScale(c, list, f);
        textScales_[index] = ppu;
        key.add(ppu)
            .add(static_cast<uint64_t>(block.horizontalAlign))
            .add(static_cast<uint64_t>(block.verticalAlign));
        key.add(static_cast<uint64_t>(block.flow)).add(block.minScale);
        key.add(static_cast<uint64_t>(std::hash<std::string>{}(list.language)));
        for (const StyledRun& run : block.runs) {
            key.add(static_cast<uint64_t>(std::hash<std::string>{}(run.text))).add(run.size);
            key.add(run.color.r)
                .add(run.color.g)
                .add(run.color.b)
                .add(run.color.a)
                .add(static_cast<uint64_t>(run.bold));
        }
        // Text may reach out of its box: the box of the pieces laid out.
        if (ppu > 0.0f)
            for (const TextPiece& p :
                 text_->layout(block, c.rect.w * ppu, c.rect.h * ppu, ppu, list.language)) {
                const float x0 = c.rect.x + p.x / ppu, y0 = c.rect.y + c.rect.h - (p.y + p.h) / ppu;
                const float x1 = x0 + p.w / ppu, y1 = y0 + p.h / ppu;
                reach = Rect{std::min(reach.x, x0), std::min(reach.y, y0), 0, 0};
                reach.w = std::max(c.rect.x + c.rect.w, x1) - reach.x;
                reach.h = std::max(c.rect.y + c.rect.h, y1) - reach.y;
            }
    }
    const auto [x0, y0, x1, y1] = boundsUnder(placed, reach);
    Box box{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
            static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
    float inkReach = INFINITY;  // from the picture's centre, in output pixels
    if (drawn && !c.nineSlice && keepsShape(placed) && drawn->inkRadius > 0.0f) {
        // A turned picture whose ink keeps clear of its corners (a disc, a gem) reaches no
        // further than its ink's circle, which is well inside its turned corners' box.
        const float kx = c.rect.w / static_cast<float>(drawn->image.width),
                    ky = c.rect.h / static_cast<float>(drawn->image.height);
        if (std::abs(kx - ky) <= 1e-3f * kx) {
            // A texel more for the sampling, and the pixels around that every box has.
            const float r = inkReach = (drawn->inkRadius + 1.0f) * kx * std::hypot(placed.a, placed.b) + 2.0f;
            const Vec2 at = placed.apply(c.rect.center());
            box = intersect(box,
                            {static_cast<int>(std::floor(at.x - r)), static_cast<int>(std::floor(at.y - r)),
                             static_cast<int>(std::ceil(at.x + r)), static_cast<int>(std::ceil(at.y + r))});
        }
    }
    CommandLook out{key.h, intersect(box, clip)};
    if (const TurnedWedge wedge = wedgeOver ? radialWedge(c, toPx, placed) : TurnedWedge{}; wedge.on) {
        // Everything but the wedge: the picture as it is drawn, where.
        LookHash picture;
        for (int k : {out.box.x0, out.box.y0, out.box.x1, out.box.y1}) picture.add(static_cast<uint64_t>(k));
        for (float k : {placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty, c.color.r, c.color.g,
                        c.color.b, c.color.a})
            picture.add(k);
        picture.add(static_cast<uint64_t>(c.sprite.id)).add(drawn);
        out.picture = picture.h | 1u;
        out.cx = wedge.centre.x;
        out.cy = wedge.centre.y;
        out.radius = std::min(0.5f * std::hypot(x1 - x0, y1 - y0) + 2.0f, inkReach);
        // Bitmap pixels to output pixels, and a pixel for the sampling.
        const float k = c.rect.w / static_cast<float>(drawn->image.width) * std::abs(placed.a);
        out.inner = std::max(0.0f, drawn->clearMiddle * k - 2.0f);
        out.from = std::atan2(wedge.from.y, wedge.from.x);
        out.to = std::atan2(wedge.to.y, wedge.to.x);
        out.wide = wedge.wide;
    }
    return out;
}

void SoftwarePainter::followShownSizes(const DrawList& list, const DrawCommand* backdrop, float spriteScale) {
    uses_.clear();
    for (const DrawCommand& c : list.commands)
        if (c.kind == DrawCommand::Kind::Image && c.sprite) ++uses_[c.sprite.id];
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Image || !c.sprite) continue;
        const Affine& m = c.transform;
        // A picture the same at every angle is drawn upright however it turns: only its scale
        // counts.
        const SpriteBitmap* held = assets_.heldBitmap(c.sprite);
        const bool turnsFreely = held && held->sameAtEveryAngle && similarity(m) && !c.nineSlice;
        const float kx = turnsFreely ? std::hypot(m.a, m.b) : std::abs(m.a),
                    ky = turnsFreely ? kx : std::abs(m.d);
        // Sized for the settled scale, like every sprite, so a window being resized
        // stretches the old one for a moment rather than drawing it anew each frame.
        const int w = roundPx(c.rect.w * kx * spriteScale), h = roundPx(c.rect.h * ky * spriteScale);
        auto it = shown_.find(c.sprite.id);
        if (it == shown_.end()) {
            if (w * h < kShownAtSizeArea) continue;
            // Worth it for a picture that covers the canvas and for one that is mostly clear,
            // whose cells with ink alone are then laid down; known once it has been drawn.
            if (&c != backdrop && !(held && held->sparse)) continue;
            it = shown_.emplace(c.sprite.id, ShownSize{}).first;
        }
        ShownSize& s = it->second;
        if (s.shared) continue;
        if (uses_[c.sprite.id] > 1 || c.nineSlice ||
            (!turnsFreely && (!straight(m) || m.a <= 0.0f || m.d <= 0.0f))) {
            // Shown twice, sliced, turned or mirrored: no longer followed.
            s.shared = true;
            continue;
        }
        if (&c == backdrop || (w == s.w && h == s.h)) {
            // The background never plays an animation: followed at once.
            s.w = s.pendingW = w;
            s.h = s.pendingH = h;
            s.scale = spriteScale;
            s.frames = 0;
        } else if (w != s.pendingW || h != s.pendingH) {
            // A size that changes from frame to frame (an animation) is not drawn at each
            // step: it must hold for a moment first.
            s.pendingW = w;
            s.pendingH = h;
            s.frames = 0;
        } else if (++s.frames >= kShownSettleFrames) {
            s.w = w;
            s.h = h;
            s.scale = spriteScale;
        }
    }
}

void SoftwarePainter::bars(const DrawList& list, Frame& f) {
    std::vector<Box> boxes;
    const Box& c = f.canvas;
    if (c.empty()) {
        boxes.push_back(f.target);
    } else {
        if (c.y0 > 0) boxes.push_back({0, 0, f.target.x1, c.y0});
        if (c.y1 < f.target.y1) boxes.push_back({0, c.y1, f.target.x1, f.target.y1});
        if (c.x0 > 0) boxes.push_back({0, c.y0, c.x0, c.y1});
        if (c.x1 < f.target.x1) boxes.push_back({c.x1, c.y0, f.target.x1, c.y1});
    }
    if (boxes.empty()) return;
    f.bounds = f.target;
    const DrawCommand* backdrop = f.backdrop;
    const SpriteBitmap* b = backdrop && backdrop->sprite ? bitmapFor(*backdrop, f) : nullptr;
    if (!b) {
        // No picture to extend: its colour, or the list's, darkened.
        const Color colour = (backdrop ? backdrop->color : list.background).withAlpha(1.0f);
        for (const Box& box : boxes)
            f.fill(Affine{}, {float(box.x0), float(box.y0), float(box.w()), float(box.h())},
                   {colour.r * kBarBrightness, colour.g * kBarBrightness, colour.b * kBarBrightness, 1.0f});
        return;
    }
    // The background continues past the canvas's edges as its mirror image, which meets it
    // without a seam however wide the bars are.
    const ArgbImage& img = b->image;
    const Box all{0, 0, img.width, img.height};
    const Affine toPx = f.toPixels * backdrop->transform * pixelsToLocal(all, backdrop->rect);
    pixman_image_t* src = imageOf(img, all);
    Placement p = place(toPx, img.width, img.height, f.target);
    p.repeat = PIXMAN_REPEAT_REFLECT;
    prepare(src, p);
    pixman_image_t* black = solid({0, 0, 0, 1});
    pixman_image_t* dim = solid({0, 0, 0, kBarBrightness});
    for (const Box& box : boxes) {
        pixman_image_composite32(PIXMAN_OP_SRC, black, nullptr, f.dst, 0, 0, 0, 0, box.x0, box.y0, box.w(),
                                 box.h());
        pixman_image_composite32(PIXMAN_OP_OVER, src, dim, f.dst, p.srcX(box.x0), p.srcY(box.y0), 0, 0,
                                 box.x0, box.y0, box.w(), box.h());
        composites_ += 2;
    }
    pixman_image_unref(dim);
    pixman_image_unref(black);
    pixman_image_unref(src);
}

Box SoftwarePainter::clipBox(const DrawCommand& c, const Frame& f) const {
    Box b = f.canvas;
    if (c.clipped) {
        const Vec2 tl = f.view.toPixels({c.clip.x, c.clip.y + c.clip.h});
        const Vec2 br = f.view.toPixels({c.clip.x + c.clip.w, c.clip.y});
        b = intersect(b, {static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                          static_cast<int>(std::ceil(br.x)), static_cast<int>(std::ceil(br.y))});
    }
    return b;
}

void SoftwarePainter::setClip(const DrawCommand& c, Frame& f) {
    const Box b = intersect(clipBox(c, f), f.area);
    if (b == f.bounds) return;
    f.bounds = b;
    // Triangles draw through the target's clip; rectangles are cut to `bounds` directly.
    pixman_region32_t region;
    pixman_region32_init_rect(&region, b.x0, b.y0, static_cast<unsigned>(std::max(0, b.w())),
                              static_cast<unsigned>(std::max(0, b.h())));
    pixman_image_set_clip_region32(f.dst, &region);
    pixman_region32_fini(&region);
}

void SoftwarePainter::image(const DrawCommand& c, Frame& f) {
    const Rect& r = c.rect;
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    const Affine toPx = f.toPixels * c.transform;
    const float amount = c.fillAmount;
    const SpriteBitmap* b = c.sprite ? bitmapFor(c, f) : nullptr;
    if (c.sprite && !b) return;
    if (!b) {
        switch (c.fill) {
            case FillMethod::None:
                f.fill(toPx, r, c.color);
                return;
            case FillMethod::Horizontal:
                f.fill(toPx,
                       c.fillOrigin == 1 ? Rect{r.x + r.w * (1 - amount), r.y, r.w * amount, r.h}
                                         : Rect{r.x, r.y, r.w * amount, r.h},
                       c.color);
                return;
            case FillMethod::Vertical:
                f.fill(toPx,
                       c.fillOrigin == 1 ? Rect{r.x, r.y + r.h * (1 - amount), r.w, r.h * amount}
                                         : Rect{r.x, r.y, r.w, r.h * amount},
                       c.color);
                return;
            case FillMethod::Radial360: {
                pixman_image_t* src = solid(c.color);
                f.fan(radialFillFan(r, amount, c.fillOrigin, c.fillClockwise), toPx, src);
                pixman_image_unref(src);
                return;
            }
        }
        return;
    }
    const ArgbImage& img = b->image;
    const int bw = img.width, bh = img.height;
    const Affine picturePx = pictureToPixels(c, *b, f.toPixels);
    switch (c.fill) {
        case FillMethod::None: {
            if (c.nineSlice) {
                nine(c, *b, toPx, f);
                return;
            }
            if (const SpriteBitmap* small = shownSize(c, *b, picturePx)) {
                f.part(*small, {0, 0, small->image.width, small->image.height}, picturePx, r, c.color);
                return;
            }
            f.part(*b, {0, 0, bw, bh}, picturePx, r, c.color);
            return;
        }
        case FillMethod::Horizontal: {
            // The cut falls on a whole pixel of the bitmap.
            const int cut = roundPx(static_cast<float>(bw) * (c.fillOrigin == 1 ? 1 - amount : amount));
            const Box src = c.fillOrigin == 1 ? Box{cut, 0, bw, bh} : Box{0, 0, cut, bh};
            const float u0 = static_cast<float>(src.x0) / static_cast<float>(bw);
            f.part(*b, src, toPx,
                   {r.x + r.w * u0, r.y, r.w * static_cast<float>(src.w()) / static_cast<float>(bw), r.h},
                   c.color);
            return;
        }
        case FillMethod::Vertical: {
            // Origin 1 fills from the top (the bitmap's first rows), otherwise from the bottom.
            const int cut = roundPx(static_cast<float>(bh) * (c.fillOrigin == 1 ? amount : 1 - amount));
            const Box src = c.fillOrigin == 1 ? Box{0, 0, bw, cut} : Box{0, cut, bw, bh};
            const float v1 = static_cast<float>(src.y1) / static_cast<float>(bh);
            f.part(
                *b, src, toPx,
                {r.x, r.y + r.h * (1 - v1), r.w, r.h * static_cast<float>(src.h()) / static_cast<float>(bh)},
                c.color);
            return;
        }
        case FillMethod::Radial360: {
            const TurnedWedge wedge = radialWedge(c, toPx, picturePx);
            f.part(*b, {0, 0, bw, bh}, picturePx, r, c.color, wedge.on ? &wedge : nullptr);
            return;
        }
    }
}

const SpriteBitmap* SoftwarePainter::shownSize(const DrawCommand& c, const SpriteBitmap& b,
                                               const Affine& toPx) {
    const ArgbImage& img = b.image;
    // The bitmap's pixels to output pixels: upright and unmirrored, or it is resampled.
    const Affine m = toPx * pixelsToLocal({0, 0, img.width, img.height}, c.rect);
    if (!straight(m) || m.a <= 0.0f || m.d <= 0.0f) return nullptr;
    const float w = static_cast<float>(img.width) * m.a, h = static_cast<float>(img.height) * m.d;
    const int sw = roundPx(w), sh = roundPx(h);
    if (sw < 1 || sh < 1 || std::max(sw, sh) > kShownSmall) return nullptr;
    if (sw == img.width && sh == img.height) return nullptr;  // copied as it is
    uint64_t key = static_cast<uint64_t>(c.sprite.id) << 40 ^ static_cast<uint64_t>(sw) << 20 ^
                   static_cast<uint64_t>(sh);
    Sized& s = sized_[key];
    s.used = frame_;
    if (!s.bitmap || s.from != img.pixels.data()) {
        // Drawn once from the sprite's bitmap, as the resampling would draw it each frame.
        s.bitmap = std::make_unique<SpriteBitmap>();
        s.from = img.pixels.data();
        ArgbImage& out = s.bitmap->image;
        out.width = sw;
        out.height = sh;
        out.pixels.assign(static_cast<size_t>(sw) * static_cast<size_t>(sh), 0u);
        TurnedSource src{img.pixels.data(), img.width, img.height, img.width};
        src.clampEdges = true;
        const Affine toSource{static_cast<float>(img.width) / static_cast<float>(sw),  0, 0,
                              static_cast<float>(img.height) / static_cast<float>(sh), 0, 0};
        drawTurned(src, toSource, out.pixels.data(), sw, 0, 0, sw, sh);
        s.bitmap->pixelsPerUnit = b.pixelsPerUnit * static_cast<float>(sw) / static_cast<float>(img.width);
        s.bitmap->sameAtEveryAngle = b.sameAtEveryAngle;
        s.bitmap->analyse(false);
    }
    return s.bitmap.get();
}

void SoftwarePainter::nine(const DrawCommand& c, const SpriteBitmap& b, const Affine& toPx, Frame& f) {
    const SpriteInfo* info = assets_.spriteInfo(c.sprite);
    if (!info || info->width <= 0 || info->height <= 0) return;
    const Rect& r = c.rect;
    if (!straight(toPx)) {
        // Laid out upright at its size on screen, then turned as one image.
        const int w = std::max(1, roundPx(r.w * std::hypot(toPx.a, toPx.b)));
        const int h = std::max(1, roundPx(r.h * std::hypot(toPx.c, toPx.d)));
        pixman_image_t* flat = layFlat(c, b, w, h);
        if (!flat) return;
        const Box all{0, 0, w, h};
        f.compose(Picture::of(flat), toPx * pixelsToLocal(all, r), c.color);
        return;
    }
    nineParts(c, b, *info, toPx, f, c.color);
}

void SoftwarePainter::nineParts(const DrawCommand& c, const SpriteBitmap& b, const SpriteInfo& info,
                                const Affine& toPx, Frame& f, Color tint) {
    const ArgbImage& img = b.image;
    const Rect& r = c.rect;
    // Borders keep their size; when the rectangle is smaller than both borders together
    // they shrink in proportion.
    const float l = c.border[0], bt = c.border[1], rt = c.border[2], t = c.border[3];
    const float sx = l + rt > r.w ? r.w / (l + rt) : 1.0f, sy = bt + t > r.h ? r.h / (bt + t) : 1.0f;
    const float xs[4] = {r.x, r.x + l * sx, r.x + r.w - rt * sx, r.x + r.w};
    const float ys[4] = {r.y + r.h, r.y + r.h - t * sy, r.y + bt * sy, r.y};  // top to bottom
    const float ux = static_cast<float>(img.width) / static_cast<float>(info.width);
    const float uy = static_cast<float>(img.height) / static_cast<float>(info.height);
    const int us[4] = {0, roundPx(l * ux), img.width - roundPx(rt * ux), img.width};
    const int vs[4] = {0, roundPx(t * uy), img.height - roundPx(bt * uy), img.height};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
            f.part(b, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]}, toPx,
                   {xs[xi], ys[yi + 1], xs[xi + 1] - xs[xi], ys[yi] - ys[yi + 1]}, tint);
}

pixman_image_t* SoftwarePainter::layFlat(const DrawCommand& c, const SpriteBitmap& b, int w, int h) {
    const SpriteInfo* info = assets_.spriteInfo(c.sprite);
    if (!info) return nullptr;
    uint64_t key = static_cast<uint64_t>(c.sprite.id);
    for (float v :
         {float(w), float(h), c.border[0], c.border[1], c.border[2], c.border[3], c.rect.w, c.rect.h})
        key = key * 0x100000001b3ull ^ static_cast<uint64_t>(std::lround(v * 16.0f));
    Upright& u = uprights_[key];
    u.used = frame_;
    if (u.image && u.from == b.image.pixels.data()) return u.image;
    if (u.image) pixman_image_unref(u.image);
    u.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    u.from = b.image.pixels.data();
    if (!u.image) return nullptr;
    Frame flat;
    flat.dst = u.image;
    flat.target = flat.canvas = flat.bounds = {0, 0, w, h};
    flat.composites = &composites_;
    const Rect& r = c.rect;
    // The command's units straight onto the image: its rectangle fills it, y up.
    const Affine toFlat{static_cast<float>(w) / r.w,
                        0,
                        0,
                        -static_cast<float>(h) / r.h,
                        -r.x * static_cast<float>(w) / r.w,
                        (r.y + r.h) * static_cast<float>(h) / r.h};
    nineParts(c, b, *info, toFlat, flat, Color{1, 1, 1, 1});
    return u.image;
}

float SoftwarePainter::textScale(const DrawCommand& c, const DrawList& list, const Frame& f) {
    // Text is drawn at the size it appears on screen, so it stays sharp in any window.
    const Vec2 s = c.transform.scale();
    const float objectScale = std::sqrt(std::abs(s.x * s.y));
    if (objectScale <= 0.0f) return 0.0f;
    const DrawText& block = list.texts[static_cast<size_t>(c.text)];
    // A label scaled away from its rest size is drawn from its rendering at rest size, scaled,
    // until it has held its scale for a moment: a panel popping in then renders each label
    // once, at the size it usually ends at. Still, or painted on its own (a screenshot), it
    // is rendered at the size it is shown at.
    bool still = std::abs(objectScale - 1.0f) < 1e-3f || list.frame < 0;
    if (!still) {
        std::string key = std::to_string(std::lround(c.rect.w)) + "x" + std::to_string(std::lround(c.rect.h));
        for (const StyledRun& run : block.runs) key += "|" + run.text;
        TextMotion& m = textMotion_[key];
        if (m.frame != list.frame) {
            const bool moving = m.frame + 1 == list.frame && m.scale != objectScale;
            m.frames = m.frame + 1 != list.frame || moving ? 0 : m.frames + 1;
        } else if (m.scale != objectScale) {
            m.frames = 0;  // the same label twice in a frame, at two scales
        }
        m.scale = objectScale;
        m.frame = list.frame;
        still = m.frames >= kTextStillFrames;
    }
    return f.view.scale * (still ? objectScale : 1.0f);
}

void SoftwarePainter::text(const DrawCommand& c, const DrawList& list, float ppu, Frame& f) {
    if (ppu <= 0.0f) return;
    const DrawText& block = list.texts[static_cast<size_t>(c.text)];
    const std::vector<TextPiece>& pieces =
        text_->layout(block, c.rect.w * ppu, c.rect.h * ppu, ppu, list.language);
    const Affine toPx = f.toPixels * c.transform;
    for (const TextPiece& p : pieces) {
        const Coverage* cov = p.coverage;
        if (!cov || cov->width <= 0 || cov->height <= 0) continue;
        // Back from the block's pixels (top-left origin, y down) to the command's units.
        const Rect local{c.rect.x + p.x / ppu, c.rect.y + c.rect.h - (p.y + p.h) / ppu, p.w / ppu, p.h / ppu};
        // pixman only reads a mask, whatever its signature says.
        auto* bits = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(cov->bytes.data()));
        pixman_image_t* mask =
            pixman_image_create_bits(PIXMAN_a8, cov->width, cov->height, bits, cov->stride);
        f.ink(mask, cov->width, cov->height, toPx * pixelsToLocal({0, 0, cov->width, cov->height}, local),
              p.color);
        pixman_image_unref(mask);
    }
}

size_t SoftwarePainter::textRenderCount() const { return text_ ? text_->renderCount() : 0; }

}  // namespace spin
