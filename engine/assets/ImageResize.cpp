/*
 * Scales an ARGB picture with a tent filter, in two passes: tapsFor works out which source pixels
 * feed each new one and how strongly, once per axis, and resizeArgb applies the column weights and
 * then the row weights.
 */
#include "engine/assets/ImageResize.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace spin {

namespace {

// The source pixels [first, first + weights.size()) that make one new pixel, their weights
// summing to 1. Those past an edge count as the edge pixel.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Both sizes must be at least 1, which resizeArgb sees to. From 4 pixels to 2, new pixel 0 has its
// centre at 0.5 and a reach of 2, so it takes positions -1 to 2 with weights 0.25, 0.75, 0.75 and
// 0.25. Position -1 counts as pixel 0, and dividing by the sum of 2 leaves 0.5, 0.375 and 0.125.
std::vector<Taps> tapsFor(int from, int to) {
    const double scale = static_cast<double>(to) / static_cast<double>(from);
    // Shrinking widens the tent so that every source pixel contributes; enlarging keeps it at 1,
    // which blends neighbours linearly.
    const double reach = scale < 1.0 ? 1.0 / scale : 1.0;  // the tent's half width, in source pixels
    std::vector<Taps> out(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        // Positions exactly at the tent's ends weigh nothing, so the +1 and the -1 below leave
        // them out.
        const int lo = static_cast<int>(std::floor(centre - reach)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + reach)) - 1;
        Taps& t = out[static_cast<size_t>(i)];
        t.first = std::clamp(lo, 0, from - 1);
        t.weights.assign(static_cast<size_t>(std::clamp(hi, 0, from - 1) - t.first + 1), 0.0f);
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs(j - centre) / reach);
            t.weights[static_cast<size_t>(std::clamp(j, 0, from - 1) - t.first)] += static_cast<float>(w);
            sum += w;
        }
        for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
    return out;
}

using Channels = std::array<float, 4>;  // alpha, red, green, blue

}  // namespace

// Sizes below 1 become 1, and an empty source gives a fully transparent picture. The same size is
// copied, which keeps every pixel exact.
ArgbImage resizeArgb(const ArgbImage& image, int width, int height) {
    ArgbImage out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0u);
    if (image.width <= 0 || image.height <= 0) return out;
    if (image.width == out.width && image.height == out.height) {
        out.pixels = image.pixels;
        return out;
    }
    const auto across = tapsFor(image.width, out.width), down = tapsFor(image.height, out.height);
    // Across each source row first, then down each new column.
    std::vector<Channels> rows(static_cast<size_t>(out.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* from =
            image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
        Channels* to = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
        for (int x = 0; x < out.width; ++x) {
            const Taps& t = across[static_cast<size_t>(x)];
            Channels sum{};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const uint32_t p = from[static_cast<size_t>(t.first) + k];
                // The shifts run 24, 16, 8, 0, which matches the order of Channels.
                for (int c = 0; c < 4; ++c)
                    sum[static_cast<size_t>(c)] +=
                        t.weights[k] * static_cast<float>((p >> (24 - 8 * c)) & 0xffu);
            }
            to[x] = sum;
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const Taps& t = down[static_cast<size_t>(y)];
        uint32_t* to = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
        for (int x = 0; x < out.width; ++x) {
            Channels sum{};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                // The intermediate picture has the new width and the old height, and stays in
                // floats so that rounding happens only once, at the end.
                const Channels& p = rows[(static_cast<size_t>(t.first) + k) * static_cast<size_t>(out.width) +
                                         static_cast<size_t>(x)];
                for (size_t c = 0; c < 4; ++c) sum[c] += t.weights[k] * p[c];
            }
            const auto byte = [](float v) {
                return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            const uint32_t a = byte(sum[0]);
            // No colour may exceed its alpha, as premultiplied pixels require. The source has to
            // be premultiplied too, otherwise bright colours in translucent pixels are cut down to
            // the alpha.
            to[x] = a << 24 | std::min(a, byte(sum[1])) << 16 | std::min(a, byte(sum[2])) << 8 |
                    std::min(a, byte(sum[3]));
        }
    }
    return out;
}

}  // namespace spin
