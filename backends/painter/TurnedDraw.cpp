#include "backends/painter/TurnedDraw.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Narrows [lo, hi) to the x where f0 + df * x > -0.5: the side of a wedge's edge that a pixel
// centre at x can show anything on.
void beyond(double f0, double df, double& lo, double& hi) {
    if (df == 0.0) {
        if (f0 <= -0.5) hi = lo;
        return;
    }
    const double x = (-0.5 - f0) / df;
    if (df > 0.0)
        lo = std::max(lo, x);
    else
        hi = std::min(hi, x);
}

// A source pixel laid over `d`: tinted, then cut by the wedge coverage `inside` (signed
// distance to its nearer edge, in pixels; only when Cut).
template <bool Tinted, bool Cut>
[[gnu::always_inline]] inline void put(uint32_t& d, uint32_t s, const TurnedTint& tint, float inside) {
    if constexpr (Tinted) s = tinted(s, tint);
    if constexpr (Cut) {
        if (inside < 0.5f) s = scale(s, static_cast<uint32_t>((inside + 0.5f) * 256.0f));
    }
    const uint32_t sa = s >> 24;
    if (sa == 255)
        d = s;
    else if (s != 0)
        d = s + times255(d, 255 - sa);
}

// The bilinear sample of a 2 x 2 block of texels (`top`: the upper two, left one in the low
// half; `bottom` likewise) at fractions fx, fy in 256ths, tinted, cut to `keep` 256ths (a
// wedge's edge) and laid over `d`.
template <bool Tinted, bool Cut>
[[gnu::always_inline]] inline void putSample(uint32_t& d, uint64_t top, uint64_t bottom, uint32_t fx,
                                             uint32_t fy, const TurnedTint& tint, float inside) {
#if defined(__SSE2__)
    // Four channels of 16 bits a texel, two texels a register: every product stays under
    // 2^16 (255 x 256).
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom)), zero);
    const __m128i column =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    const short gx = static_cast<short>(256 - fx), hx = static_cast<short>(fx);
    const __m128i across = _mm_mullo_epi16(column, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
    __m128i s = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
    if constexpr (Tinted) {
        const __m128i k = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(tint.a), static_cast<short>(tint.r),
                                        static_cast<short>(tint.g), static_cast<short>(tint.b));
        s = _mm_srli_epi16(_mm_mullo_epi16(s, k), 8);
    }
    if constexpr (Cut) {
        if (inside < 0.5f)
            s = _mm_srli_epi16(
                _mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>((inside + 0.5f) * 256.0f))), 8);
    }
    const uint32_t packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
    const uint32_t sa = packed >> 24;
    if (sa == 255) {
        d = packed;
    } else if (packed != 0) {
        // d * (255 - sa) / 255, rounded, plus the sample.
        __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
        under = _mm_add_epi16(_mm_mullo_epi16(under, _mm_set1_epi16(static_cast<short>(255 - sa))),
                              _mm_set1_epi16(128));
        under = _mm_srli_epi16(_mm_add_epi16(under, _mm_srli_epi16(under, 8)), 8);
        d = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, under), zero)));
    }
#else
    const auto t00 = static_cast<uint32_t>(top), t10 = static_cast<uint32_t>(top >> 32);
    const auto t01 = static_cast<uint32_t>(bottom), t11 = static_cast<uint32_t>(bottom >> 32);
    put<Tinted, Cut>(d, lerp(lerp(t00, t10, fx), lerp(t01, t11, fx), fy), tint, inside);
#endif
}

#if defined(__SSE2__)
// Four source pixels `s`, tinted by `k` (two pixels' worth of channel factors in 256ths),
// laid over the four at `d`.
template <bool Tinted>
[[gnu::always_inline]] inline void putFour(uint32_t* d, __m128i s, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
    if constexpr (Tinted) {
        lo = _mm_srli_epi16(_mm_mullo_epi16(lo, k), 8);
        hi = _mm_srli_epi16(_mm_mullo_epi16(hi, k), 8);
    }
    // 255 less each pixel's alpha, in all four of its lanes.
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i restLo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff));
    const __m128i restHi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i uLo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(under, zero), restLo), half);
    __m128i uHi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(under, zero), restHi), half);
    uLo = _mm_srli_epi16(_mm_add_epi16(uLo, _mm_srli_epi16(uLo, 8)), 8);
    uHi = _mm_srli_epi16(_mm_add_epi16(uHi, _mm_srli_epi16(uHi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi16(_mm_add_epi16(lo, uLo), _mm_add_epi16(hi, uHi)));
}

// The bilinear samples of four pixels in a row, the first at 16.16 texel position (u, v) and
// each next one (du, dv) further, all four with their 2 x 2 texels inside the picture;
// tinted and laid over the four at `d`. Exactly what putSample gives pixel by pixel.
template <bool Tinted>
[[gnu::always_inline]] inline void putFourSamples(uint32_t* d, const uint32_t* pixels, size_t stride,
                                                  int32_t u, int32_t v, int32_t du, int32_t dv, __m128i k) {
    auto at = [&](int i) {
        return pixels + static_cast<size_t>((v + i * dv) >> 16) * stride +
               static_cast<size_t>(static_cast<uint32_t>(u + i * du) >> 16);
    };
    const uint32_t *p0 = at(0), *p1 = at(1), *p2 = at(2), *p3 = at(3);
    auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // Texel pairs of two pixels in one register: the first pixel low.
    const __m128i top01 = _mm_unpacklo_epi64(pair(p0), pair(p1)),
                  top23 = _mm_unpacklo_epi64(pair(p2), pair(p3));
    const __m128i bot01 = _mm_unpacklo_epi64(pair(p0 + stride), pair(p1 + stride));
    const __m128i bot23 = _mm_unpacklo_epi64(pair(p2 + stride), pair(p3 + stride));
    const __m128i any = _mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bot01, bot23));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xffff) return;
    // The four pixels' fractions, then each in the four channel lanes of its pixel.
    auto fractions = [&](int32_t start, int32_t step) {
        const __m128i at4 = _mm_set_epi32(start + 3 * step, start + 2 * step, start + step, start);
        const __m128i f = _mm_and_si128(_mm_srli_epi32(at4, 8), _mm_set1_epi32(0xff));
        const __m128i f16 = _mm_unpacklo_epi16(_mm_packs_epi32(f, f), _mm_packs_epi32(f, f));
        return std::pair{_mm_unpacklo_epi32(f16, f16), _mm_unpackhi_epi32(f16, f16)};
    };
    const auto [fx01, fx23] = fractions(u, du);
    const auto [fy01, fy23] = fractions(v, dv);
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    // Down each column first, then across, as putSample does. `t`, `b`: one pixel's texel
    // pairs widened to 16 bits a channel (left texel low).
    auto sample = [&](__m128i t, __m128i b, __m128i wx, __m128i wy) {
        const __m128i gy = _mm_sub_epi16(k256, wy), gx = _mm_sub_epi16(k256, wx);
        // Both texels of the pixel: columns, left low.
        const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, gy), _mm_mullo_epi16(b, wy)), 8);
        const __m128i across = _mm_mullo_epi16(col, _mm_unpacklo_epi64(gx, wx));
        return _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);  // low half
    };
    // wx01 holds pixel 0's weight low and pixel 1's high: each pixel's four lanes.
    auto lo = [](__m128i x) { return _mm_unpacklo_epi64(x, x); };
    auto hi = [](__m128i x) { return _mm_unpackhi_epi64(x, x); };
    const __m128i s0 =
        sample(_mm_unpacklo_epi8(top01, zero), _mm_unpacklo_epi8(bot01, zero), lo(fx01), lo(fy01));
    const __m128i s1 =
        sample(_mm_unpackhi_epi8(top01, zero), _mm_unpackhi_epi8(bot01, zero), hi(fx01), hi(fy01));
    const __m128i s2 =
        sample(_mm_unpacklo_epi8(top23, zero), _mm_unpacklo_epi8(bot23, zero), lo(fx23), lo(fy23));
    const __m128i s3 =
        sample(_mm_unpackhi_epi8(top23, zero), _mm_unpackhi_epi8(bot23, zero), hi(fx23), hi(fy23));
    putFour<Tinted>(d, _mm_packus_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpacklo_epi64(s2, s3)), k);
}
#endif

template <bool Tinted, bool Cut>
void drawRows(const TurnedSource& src, const Affine& m, uint32_t* dst, int dstStride, int x0, int y0, int x1,
              int y1, const TurnedTint& tint, const TurnedWedge& wedge) {
    const int w = src.width, h = src.height;
    const size_t stride = static_cast<size_t>(src.stride);
    const bool clamp = src.clampEdges;
    auto texel = [&](int x, int y) -> uint32_t {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(w) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(h)) {
            if (!clamp) return 0u;
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        return src.pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
    };
    auto cellClear = [&](int tx, int ty) {
        if (!src.clearAround || tx < 0 || ty < 0) return false;
        const int cx = tx >> kTurnedCellShift, cy = ty >> kTurnedCellShift;
        return cx < src.cellsW && cy < src.cellsH &&
               src.clearAround[static_cast<size_t>(cy) * static_cast<size_t>(src.cellsW) +
                               static_cast<size_t>(cx)];
    };
    constexpr double kOne = 65536.0;
    const int32_t du = static_cast<int32_t>(std::lround(m.a * kOne)),
                  dv = static_cast<int32_t>(std::lround(m.b * kOne));
    // In a clear cell every point less than a cell away reads nothing: that many pixels
    // along the row can be passed at once.
    const double reach = std::max(std::abs(m.a), std::abs(m.b));
    const int jump = src.clearAround && reach > 0.0 ? static_cast<int>((kTurnedCell - 1) / reach) : 0;
    // The wedge's two edge distances along a row: a = a0 + da * x, b = b0 + db * x.
    const double da = Cut ? -wedge.turn * wedge.from.y : 0.0, db = Cut ? wedge.turn * wedge.to.y : 0.0;
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Source position of the row's pixel x = 0 centre is (u0 + a/2, v0 + b/2).
        const double u0 = m.c * cy + m.tx, v0 = m.d * cy + m.ty;
        double lo = x0, hi = x1;
        if (!clamp) {
            within(u0, m.a, w, lo, hi);
            within(v0, m.b, h, lo, hi);
        }
        double a0 = 0.0, b0 = 0.0;
        if constexpr (Cut) {
            const double dy = cy - wedge.centre.y, dx = 0.5 - wedge.centre.x;
            a0 = wedge.turn * (wedge.from.x * dy - wedge.from.y * dx);
            b0 = wedge.turn * (dx * wedge.to.y - dy * wedge.to.x);
            // Under a half turn a pixel must lie inside both edges; a wider wedge is the
            // union of the two sides, tested pixel by pixel.
            if (!wedge.wide) {
                beyond(a0, da, lo, hi);
                beyond(b0, db, lo, hi);
            }
        }
        // Clamped before they become whole numbers: a row that misses the source far off has
        // bounds past what an int holds.
        const double left = x0, right = x1;
        const int from = static_cast<int>(std::clamp(std::ceil(lo), left, right)),
                  to = static_cast<int>(std::clamp(std::floor(hi) + 1.0, left, right));
        if (from >= to) continue;
        // Sample positions less half a texel, in 16.16: texel corners are whole numbers.
        int32_t u = static_cast<int32_t>(std::lround((u0 + m.a * (from + 0.5) - 0.5) * kOne));
        int32_t v = static_cast<int32_t>(std::lround((v0 + m.b * (from + 0.5) - 0.5) * kOne));
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride);
        // How much of pixel x the wedge shows, as a distance to its nearer edge; below -0.5
        // nothing.
        auto inside = [&](int x) -> float {
            if constexpr (Cut) {
                const float a = static_cast<float>(a0 + da * x), b = static_cast<float>(b0 + db * x);
                return wedge.wide ? std::max(a, b) : std::min(a, b);
            } else {
                return 1.0f;
            }
        };
#if defined(__SSE2__)
        const __m128i k4 =
            _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                          static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                          static_cast<short>(tint.g), static_cast<short>(tint.b));
#endif
        // On whole texels at its own size: a copy, one texel a pixel, a clear cell passed at once.
        const bool copy = du == 65536 && dv == 0 && (u & 0xffff) == 0 && (v & 0xffff) == 0;
        auto copySpan = [&]<bool CutHere>(int from, int to, int32_t u, int32_t v) {
            const int ty = v >> 16;
            int tx = u >> 16;
            for (int x = from; x < to;) {
                int end = std::min(to, x + (kTurnedCell - (tx & (kTurnedCell - 1))));
                if (cellClear(tx, ty)) {
                    tx += end - x;
                    x = end;
                    continue;
                }
                // The run of cells with ink from here.
                while (end < to && !cellClear(tx + (end - x), ty)) end = std::min(to, end + kTurnedCell);
                const bool whole =
                    static_cast<unsigned>(ty) < static_cast<unsigned>(h) && tx >= 0 && tx + (end - x) <= w;
                const uint32_t* row = whole ? src.pixels + static_cast<size_t>(ty) * stride : nullptr;
#if defined(__SSE2__)
                if (row) {
                    for (; x + 4 <= end; x += 4, tx += 4) {
                        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + tx));
                        if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_setzero_si128())) == 0xffff) continue;
                        if constexpr (CutHere) {
                            // Near the wedge's edges, pixel by pixel.
                            if (std::min({inside(x), inside(x + 1), inside(x + 2), inside(x + 3)}) < 0.5f) {
                                for (int i = 0; i < 4; ++i) {
                                    const float in = inside(x + i);
                                    if (row[tx + i] != 0 && in > -0.5f)
                                        put<Tinted, CutHere>(out[x + i], row[tx + i], tint, in);
                                }
                                continue;
                            }
                        }
                        putFour<Tinted>(out + x, four, k4);
                    }
                }
#endif
                for (; x < end; ++x, ++tx) {
                    const uint32_t t = row ? row[tx] : texel(tx, ty);
                    if (t == 0) continue;
                    const float in = CutHere ? inside(x) : 1.0f;
                    if (CutHere && in <= -0.5f) continue;
                    put<Tinted, CutHere>(out[x], t, tint, in);
                }
            }
        };
        // Samples pixels [x, end) from texel position (u, v) on; CutHere: near a wedge's edge.
        auto span = [&]<bool CutHere>(int x, int end, int32_t u, int32_t v) {
            // The clear-cell test is made once a cell: neighbouring pixels mostly read the same one.
            int lastCell = INT32_MIN;
            bool lastClear = false;
            for (; x < end;) {
                const int tx = u >> 16, ty = v >> 16;
                if (jump > 1) {
                    const int cell = (ty >> kTurnedCellShift) * 65536 + (tx >> kTurnedCellShift);
                    if (cell != lastCell) {
                        lastCell = cell;
                        lastClear = cellClear(tx, ty);
                    }
                    if (lastClear) {
                        const int n = std::min(jump, end - x);
                        x += n;
                        u += du * n;
                        v += dv * n;
                        continue;
                    }
                }
#if defined(__SSE2__)
                // Four pixels at once where all four sample inside the picture and, in a wedge,
                // lie wholly inside it: the edges alone are cut pixel by pixel.
                if (x + 4 <= end) {
                    const int32_t u3 = u + 3 * du, v3 = v + 3 * dv;
                    const unsigned lastX = static_cast<unsigned>(w - 1), lastY = static_cast<unsigned>(h - 1);
                    bool four = static_cast<unsigned>(tx) < lastX && static_cast<unsigned>(ty) < lastY &&
                                static_cast<unsigned>(u3 >> 16) < lastX &&
                                static_cast<unsigned>(v3 >> 16) < lastY;
                    if constexpr (CutHere) {
                        const double a = a0 + da * x, a3 = a0 + da * (x + 3), b = b0 + db * x,
                                     b3 = b0 + db * (x + 3);
                        four = four && (wedge.wide ? (std::min(a, a3) >= 0.5 || std::min(b, b3) >= 0.5)
                                                   : std::min({a, a3, b, b3}) >= 0.5);
                    }
                    if (four) {
                        putFourSamples<Tinted>(out + x, src.pixels, stride, u, v, du, dv, k4);
                        x += 4;
                        u += 4 * du;
                        v += 4 * dv;
                        continue;
                    }
                }
#endif
                const float in = CutHere ? inside(x) : 1.0f;
                if (!CutHere || in > -0.5f) {
                    // The 2 x 2 texels, each pair as one word, left texel low.
                    uint64_t top, bottom;
                    if (static_cast<unsigned>(tx) < static_cast<unsigned>(w - 1) &&
                        static_cast<unsigned>(ty) < static_cast<unsigned>(h - 1)) {
                        const uint32_t* p =
                            src.pixels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx);
                        std::memcpy(&top, p, sizeof top);
                        std::memcpy(&bottom, p + stride, sizeof bottom);
                    } else {
                        top = texel(tx, ty) | static_cast<uint64_t>(texel(tx + 1, ty)) << 32;
                        bottom = texel(tx, ty + 1) | static_cast<uint64_t>(texel(tx + 1, ty + 1)) << 32;
                    }
                    if ((top | bottom) != 0) {
                        const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xffu,
                                       fy = (static_cast<uint32_t>(v) >> 8) & 0xffu;
                        putSample<Tinted, CutHere>(out[x], top, bottom, fx, fy, tint, in);
                    }
                }
                ++x;
                u += du;
                v += dv;
            }
        };
        if constexpr (Cut) {
            // The wedge is worked out pixel by pixel only near its edges: where both edge
            // distances are at least half a pixel (a wedge under a half turn) or either is (a
            // wider one), the whole pixel is inside.
            auto atLeastHalf = [&](double f0, double df, bool below) {
                // The pixels of [from, to) where f0 + df * x >= 0.5 (below: < 0.5).
                double lo = from, hi = to;
                if (df == 0.0) {
                    if ((f0 >= 0.5) == below) hi = lo;
                } else {
                    const double t = (0.5 - f0) / df;
                    if ((df > 0.0) != below)
                        lo = std::max(lo, std::ceil(t));
                    else
                        hi = std::min(hi, below ? std::ceil(t) : std::floor(t) + 1.0);
                }
                return std::pair{static_cast<int>(lo), static_cast<int>(std::max(lo, hi))};
            };
            const auto [al, ah] = atLeastHalf(a0, da, wedge.wide);
            const auto [bl, bh] = atLeastHalf(b0, db, wedge.wide);
            // Inside both: the whole (narrow wedge) or the near part (wide wedge).
            int lo = std::max(al, bl), hi = std::min(ah, bh);
            if (hi < lo) lo = hi = to;
            auto at = [&](int x) { return std::pair{u + du * (x - from), v + dv * (x - from)}; };
            auto run = [&]<bool CutHere>(int x, int end) {
                auto [su, sv] = at(x);
                if (copy)
                    copySpan.template operator()<CutHere>(x, end, su, sv);
                else
                    span.template operator()<CutHere>(x, end, su, sv);
            };
            const bool middleNear = wedge.wide;
            if (from < lo)
                middleNear ? run.template operator()<false>(from, lo)
                           : run.template operator()<true>(from, lo);
            if (lo < hi)
                middleNear ? run.template operator()<true>(lo, hi) : run.template operator()<false>(lo, hi);
            if (const int start = std::max(hi, from); start < to)
                middleNear ? run.template operator()<false>(start, to)
                           : run.template operator()<true>(start, to);
        } else if (copy) {
            copySpan.template operator()<false>(from, to, u, v);
        } else {
            span.template operator()<false>(from, to, u, v);
        }
    }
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
    if (src.width <= 0 || src.height <= 0 || tint.a == 0) return;
    const bool tinted = !tint.none();
    if (tinted && wedge.on)
        drawRows<true, true>(src, m, dst, dstStride, x0, y0, x1, y1, tint, wedge);
    else if (tinted)
        drawRows<true, false>(src, m, dst, dstStride, x0, y0, x1, y1, tint, wedge);
    else if (wedge.on)
        drawRows<false, true>(src, m, dst, dstStride, x0, y0, x1, y1, tint, wedge);
    else
        drawRows<false, false>(src, m, dst, dstStride, x0, y0, x1, y1, tint, wedge);
}

}  // namespace spin
