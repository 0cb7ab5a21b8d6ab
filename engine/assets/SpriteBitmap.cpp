#include "engine/assets/SpriteBitmap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace spin {

namespace {

// k counts bytes from the lowest: 0 to 2 are the colour channels and 3 is alpha.
int channel(uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 0xffu); }

// Bilinear sample at a point in pixel units (pixel centres at +0.5); transparent outside.
uint32_t sample(const ArgbImage& img, float x, float y) {
    x -= 0.5f;
    y -= 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) -> uint32_t {
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) return 0u;
        return img.pixels[static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)];
    };
    const uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const float top =
            static_cast<float>(channel(p00, k)) * (1 - fx) + static_cast<float>(channel(p10, k)) * fx;
        const float bottom =
            static_cast<float>(channel(p01, k)) * (1 - fx) + static_cast<float>(channel(p11, k)) * fx;
        // Rounded half up, as lround does for these non-negative values.
        out |= static_cast<uint32_t>(top * (1 - fy) + bottom * fy + 0.5f) << (8 * k);
    }
    return out;
}

}  // namespace

void SpriteBitmap::analyse(bool testAngles) {
    const int w = image.width, h = image.height;
    cellsW = (w + kCell - 1) / kCell;
    cellsH = (h + kCell - 1) / kCell;
    std::vector<uint8_t> ink(static_cast<size_t>(cellsW) * static_cast<size_t>(cellsH), 0);
    opaque = w > 0 && h > 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p =
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if (p != 0) ink[static_cast<size_t>(y / kCell * cellsW + x / kCell)] = 1;
            if ((p >> 24) != 0xffu) opaque = false;
        }
    clearAround.assign(ink.size(), 0);
    for (int cy = 0; cy < cellsH; ++cy)
        for (int cx = 0; cx < cellsW; ++cx) {
            bool clear = true;
            for (int y = std::max(0, cy - 1); y <= std::min(cellsH - 1, cy + 1) && clear; ++y)
                for (int x = std::max(0, cx - 1); x <= std::min(cellsW - 1, cx + 1); ++x)
                    if (ink[static_cast<size_t>(y * cellsW + x)]) clear = false;
            clearAround[static_cast<size_t>(cy * cellsW + cx)] = clear;
        }
    sparse = 2 * std::count(clearAround.begin(), clearAround.end(), uint8_t{1}) >=
             static_cast<long>(clearAround.size());
    if (testAngles) sameAtEveryAngle = looksSameAtEveryAngle(image);
    measureInk();
}

void SpriteBitmap::measureInk() {
    inkRadius = clearMiddle = 0.0f;
    const int w = image.width, h = image.height;
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    // The farthest pixel with ink, its far corner, from the centre.
    float most = 0.0f;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        int first = 0, last = w - 1;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        while (row[last] == 0) --last;
        const float dy =
            std::max(std::abs(static_cast<float>(y) - cy), std::abs(static_cast<float>(y + 1) - cy));
        for (int x : {first, last}) {
            const float dx =
                std::max(std::abs(static_cast<float>(x) - cx), std::abs(static_cast<float>(x + 1) - cx));
            most = std::max(most, dx * dx + dy * dy);
        }
    }
    inkRadius = std::sqrt(most);
    if (cellsW <= 0 || cellsH <= 0 || clearAround.size() != static_cast<size_t>(cellsW * cellsH)) return;
    auto clear = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cellsW && y < cellsH &&
               clearAround[static_cast<size_t>(y * cellsW + x)];
    };
    // Out from the middle cell along the four axes, to the nearest cell that may hold ink.
    const int mx = cellsW / 2, my = cellsH / 2;
    int reach = 0;
    while (reach < std::max(cellsW, cellsH) && clear(mx + reach, my) && clear(mx - reach, my) &&
           clear(mx, my + reach) && clear(mx, my - reach))
        ++reach;
    // The first cell that is not clear has ink at most one cell further in, and the middle
    // cell holds the image's centre somewhere inside it: two cells less.
    clearMiddle = static_cast<float>(std::max(0, reach - 2) * kCell);
}

bool looksSameAtEveryAngle(const ArgbImage& img) {
    if (img.width != img.height || img.width < 8) return false;
    const float centre = static_cast<float>(img.width) * 0.5f;
    const float inside = (centre - 1.0f) * (centre - 1.0f);
    // A quarter turn is exact on the pixel grid; an odd angle shows what a quarter turn
    // cannot (a square, a cross).
    struct Turn {
        float cs, sn;
    };
    auto turn = [](float deg) {
        const float r = deg * 3.14159265f / 180.0f;
        return Turn{std::cos(r), std::sin(r)};
    };
    const Turn turns[] = {turn(90.0f), turn(37.0f)};
    // More outliers than the whole disc (its pixels counted generously) could allow: no need
    // to look further (most sprites are not round, and tell so early).
    const float discPixels = 3.3f * inside + 8.0f * centre;
    const long mostOutliers = static_cast<long>(discPixels * std::size(turns) * 0.002f) + 1;
    long content = 0, outliers = 0;
    double difference = 0.0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p =
                img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
            const float dx = static_cast<float>(x) + 0.5f - centre,
                        dy = static_cast<float>(y) + 0.5f - centre;
            if (dx * dx + dy * dy > inside) {
                if (channel(p, 3) > 8) return false;  // the corners would turn into view
                continue;
            }
            if (p == 0) continue;
            ++content;
            for (const Turn& t : turns) {
                // A quarter turn of a square lands on a pixel centre: that pixel, with no
                // resampling (the cost of telling this at the first start).
                const uint32_t q =
                    &t == &turns[0]
                        ? img.pixels[static_cast<size_t>(x) * static_cast<size_t>(img.width) +
                                     static_cast<size_t>(img.width - 1 - y)]
                        : sample(img, centre + dx * t.cs - dy * t.sn, centre + dx * t.sn + dy * t.cs);
                int worst = 0;
                for (int k = 0; k < 4; ++k) {
                    const int d = std::abs(channel(p, k) - channel(q, k));
                    worst = std::max(worst, d);
                    difference += d;
                }
                if (worst > 64 && ++outliers > mostOutliers) return false;
            }
        }
    if (content == 0) return false;
    const double samples = static_cast<double>(content) * std::size(turns);
    return static_cast<double>(outliers) <= samples * 0.002 && difference / (samples * 4.0) <= 3.0;
}

}  // namespace spin
