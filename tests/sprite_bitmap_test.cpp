// What a painter may skip when drawing a sprite, told from its pixels: whether turning it about
// its centre changes nothing (it is then sampled upright however it turns), and how far from
// the centre its ink reaches and is clear (what a turned or radially filled picture can change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/assets/SpriteBitmap.hpp"

namespace spin::test {
namespace {

// A 64 x 64 picture in white, premultiplied: at (x, y) from the centre, how much `ink` covers
// (0 to 1, antialiased as drawn sprites are).
ArgbImage picture(const std::function<float(float, float)>& ink) {
    ArgbImage img;
    img.width = img.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto a = static_cast<uint32_t>(
                std::lround(std::clamp(ink(x + 0.5f - 32, y + 0.5f - 32), 0.0f, 1.0f) * 255));
            img.pixels.push_back(a << 24 | a << 16 | a << 8 | a);
        }
    return img;
}

// Coverage of a shape whose edge lies where `distance` (signed, in pixels, negative inside) is 0.
float edge(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

TEST(SameAtEveryAngle, OnlyPicturesThatTurningLeavesAsTheyAre) {
    const struct {
        const char* name;
        std::function<float(float, float)> ink;
        bool same;
    } cases[] = {
        {"a disc", [](float x, float y) { return edge(std::hypot(x, y) - 24); }, true},
        {"a ring", [](float x, float y) { return edge(std::abs(std::hypot(x, y) - 20) - 6); }, true},
        {"a square", [](float x, float y) { return edge(std::max(std::abs(x), std::abs(y)) - 16); }, false},
        {"a cross", [](float x, float y) { return edge(std::min(std::abs(x), std::abs(y)) - 4); }, false},
        {"a disc with a notch",
         [](float x, float y) { return x > 10 && std::abs(y) < 5 ? 0.0f : edge(std::hypot(x, y) - 24); },
         false},
        {"ink in the corners", [](float x, float y) { return edge(28 - std::min(std::abs(x), std::abs(y))); },
         false},
        {"nothing", [](float, float) { return 0.0f; }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(looksSameAtEveryAngle(picture(c.ink)), c.same) << c.name;
}

// The reach must hold all the ink (a box cut from it would leave stale pixels) and the clear
// middle none of it (a turning wedge would leave them); close enough to be worth having.
TEST(InkReach, HoldsAllTheInkAndLittleElse) {
    const struct {
        const char* name;
        std::function<float(float, float)> ink;
        float outer, inner;  // where the shape's ink ends, and where it begins
    } cases[] = {
        {"a disc", [](float x, float y) { return edge(std::hypot(x, y) - 24); }, 24.5f, 0.0f},
        {"a ring", [](float x, float y) { return edge(std::abs(std::hypot(x, y) - 22) - 6); }, 28.5f, 15.5f},
        {"a square", [](float x, float y) { return edge(std::max(std::abs(x), std::abs(y)) - 16); }, 22.6f,
         0.0f},
    };
    for (const auto& c : cases) {
        SpriteBitmap b;
        b.image = picture(c.ink);
        b.analyse();
        EXPECT_GE(b.inkRadius, c.outer) << c.name;
        EXPECT_LE(b.inkRadius, c.outer + 2.0f) << c.name;
        EXPECT_LE(b.clearMiddle, c.inner) << c.name;
        if (c.inner > 0) {
            EXPECT_GE(b.clearMiddle, c.inner - 2.0f * SpriteBitmap::kCell) << c.name;
        }
    }
}

}  // namespace
}  // namespace spin::test
