#include "backends/sdl/TurnedDraw.hpp"

#include <algorithm>
#include <cmath>

namespace spin {

namespace {

// Two channels at a time: red and blue in one word, alpha and green in another.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {  // f: 0..256 towards b
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// Every channel times k/256.
inline uint32_t scale(uint32_t p, uint32_t k) {
    const uint32_t rb = (((p & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((p >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
    return rb | ag;
}

inline uint32_t tinted(uint32_t p, const TurnedTint& t) {
    return ((((p >> 24) & 0xffu) * t.a >> 8) << 24) | ((((p >> 16) & 0xffu) * t.r >> 8) << 16) |
           ((((p >> 8) & 0xffu) * t.g >> 8) << 8) | ((p & 0xffu) * t.b >> 8);
}

// Every channel times k/255, rounded.
inline uint32_t times255(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00ff00ffu) * k;
    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((p >> 8) & 0x00ff00ffu) * k;
    ag = (ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// The x range [lo, hi) of a row where u = u0 + du * (x + 0.5) stays in (-0.5, limit + 0.5),
// the span in which a bilinear sample can touch the picture.
void within(double u0, double du, double limit, double& lo, double& hi) {
    const double a = -0.5, b = limit + 0.5;
    if (du == 0.0) {
        if (u0 <= a || u0 >= b) hi = lo;  // the whole row misses
        return;
    }
    double p = (a - u0) / du - 0.5, q = (b - u0) / du - 0.5;
    if (p > q) std::swap(p, q);
    lo = std::max(lo, p);
    hi = std::min(hi, q);
}

}  // namespace

TurnedTint TurnedTint::of(Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    auto k = [a](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 256.0f));
    };
    return {k(c.r), k(c.g), k(c.b), static_cast<uint32_t>(std::lround(a * 256.0f))};
}

void drawTurned(const TurnedSource& src, const Affine& m, uint32_t* dst, int dstStride, int x0, int y0,
                int x1, int y1, TurnedTint tint, const TurnedWedge& wedge) {
    const int w = src.width, h = src.height;
    if (w <= 0 || h <= 0 || tint.a == 0) return;
    const bool clamp = src.clampEdges;
    auto texel = [&](int x, int y) -> uint32_t {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(w) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(h)) {
            if (!clamp) return 0u;
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        return src.pixels[static_cast<size_t>(y) * static_cast<size_t>(src.stride) + static_cast<size_t>(x)];
    };
    const bool plain = tint.none();
    constexpr double kOne = 65536.0;
    const int32_t du = static_cast<int32_t>(std::lround(m.a * kOne)),
                  dv = static_cast<int32_t>(std::lround(m.b * kOne));
    // In a clear cell every point less than a cell away reads nothing: that many pixels
    // along the row can be passed at once.
    const double reach = std::max(std::abs(m.a), std::abs(m.b));
    const int jump = src.clearAround && reach > 0.0 ? static_cast<int>((kTurnedCell - 1) / reach) : 0;
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Source position of the row's pixel x = 0 centre is (u0 + a/2, v0 + b/2).
        const double u0 = m.c * cy + m.tx, v0 = m.d * cy + m.ty;
        double lo = x0, hi = x1;
        if (!clamp) {
            within(u0, m.a, w, lo, hi);
            within(v0, m.b, h, lo, hi);
        }
        const int from = std::max(x0, static_cast<int>(std::ceil(lo))),
                  to = std::min(x1, static_cast<int>(std::floor(hi)) + 1);
        if (from >= to) continue;
        // Sample positions less half a texel, in 16.16: texel corners are whole numbers.
        int32_t u = static_cast<int32_t>(std::lround((u0 + m.a * (from + 0.5) - 0.5) * kOne));
        int32_t v = static_cast<int32_t>(std::lround((v0 + m.b * (from + 0.5) - 0.5) * kOne));
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride);
        // Tinted, cut to the wedge and laid over the pixel.
        auto put = [&](int x, uint32_t s) {
            if (!plain) s = tinted(s, tint);
            if (wedge.on) {
                // Signed distances to the two edges, inside positive; half a pixel of blend.
                const float dx = static_cast<float>(x) + 0.5f - wedge.centre.x;
                const float dy = static_cast<float>(y) + 0.5f - wedge.centre.y;
                const float a = wedge.turn * (wedge.from.x * dy - wedge.from.y * dx);
                const float b = wedge.turn * (dx * wedge.to.y - dy * wedge.to.x);
                const float inside = wedge.wide ? std::max(a, b) : std::min(a, b);
                if (inside <= -0.5f) return;
                if (inside < 0.5f) s = scale(s, static_cast<uint32_t>((inside + 0.5f) * 256.0f));
            }
            const uint32_t sa = s >> 24;
            if (sa == 255)
                out[x] = s;
            else if (s != 0)
                out[x] = s + times255(out[x], 255 - sa);
        };
        // In a clear cell: how many pixels to pass, or 0.
        auto clearRun = [&](int x, int tx, int ty) {
            if (jump <= 1 || tx < 0 || ty < 0) return 0;
            const int cx = tx >> kTurnedCellShift, cy = ty >> kTurnedCellShift;
            if (cx >= src.cellsW || cy >= src.cellsH ||
                !src.clearAround[static_cast<size_t>(cy) * static_cast<size_t>(src.cellsW) +
                                 static_cast<size_t>(cx)])
                return 0;
            return std::min(jump, to - x) - 1;
        };
        if (du == 65536 && dv == 0 && (u & 0xffff) == 0 && (v & 0xffff) == 0) {
            // On whole texels at its own size: a copy, one texel a pixel.
            const int ty = v >> 16;
            for (int x = from, tx = u >> 16; x < to; ++x, ++tx) {
                if (const int n = clearRun(x, tx, ty)) {
                    x += n;
                    tx += n;
                    continue;
                }
                if (const uint32_t t = texel(tx, ty)) put(x, t);
            }
            continue;
        }
        for (int x = from; x < to; ++x, u += du, v += dv) {
            const int tx = u >> 16, ty = v >> 16;
            if (const int n = clearRun(x, tx, ty)) {
                x += n;
                u += du * n;
                v += dv * n;
                continue;
            }
            const uint32_t t00 = texel(tx, ty), t10 = texel(tx + 1, ty), t01 = texel(tx, ty + 1),
                           t11 = texel(tx + 1, ty + 1);
            if ((t00 | t10 | t01 | t11) == 0) continue;
            const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xffu,
                           fy = (static_cast<uint32_t>(v) >> 8) & 0xffu;
            put(x, lerp(lerp(t00, t10, fx), lerp(t01, t11, fx), fy));
        }
    }
}

}  // namespace spin
