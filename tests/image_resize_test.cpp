// A picture scaled once to the size it is shown at (the browser's prebuilt sprites): flat
// colour stays flat to the edges, shrinking keeps a thin line's ink, and premultiplied colour
// never exceeds its alpha.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/assets/ImageResize.hpp"

namespace spin::test {
namespace {

ArgbImage filled(int w, int h, uint32_t pixel) {
    return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), pixel)};
}

uint32_t alpha(uint32_t p) { return p >> 24; }

TEST(ImageResize, FlatColourStaysFlatToTheEdgesAtEverySize) {
    struct Case {
        int fromW, fromH, toW, toH;
    };
    const Case cases[] = {{96, 96, 35, 35},   {1080, 40, 390, 14}, {64, 64, 64, 64},
                          {40, 72, 117, 200}, {1, 1, 9, 3},        {7, 5, 1, 1}};
    for (uint32_t pixel : {0xff3366ccu, 0x80201008u, 0x00000000u})
        for (const Case& c : cases) {
            const ArgbImage out = resizeArgb(filled(c.fromW, c.fromH, pixel), c.toW, c.toH);
            ASSERT_EQ(out.width, c.toW);
            ASSERT_EQ(out.height, c.toH);
            ASSERT_EQ(out.pixels.size(), static_cast<size_t>(c.toW) * static_cast<size_t>(c.toH));
            for (uint32_t p : out.pixels)
                ASSERT_EQ(p, pixel) << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH;
        }
}

TEST(ImageResize, ShrinkingKeepsAThinLinesInkInEveryRow) {
    // A line one pixel wide, shrunk to a third: sampled at points it would show in only some
    // columns, or none; averaged, each row keeps a third of it.
    ArgbImage img = filled(30, 30, 0u);
    for (int y = 0; y < 30; ++y) img.pixels[static_cast<size_t>(y) * 30 + 16] = 0xffffffffu;
    const ArgbImage out = resizeArgb(img, 10, 10);
    for (int y = 0; y < 10; ++y) {
        uint32_t ink = 0;
        for (int x = 0; x < 10; ++x)
            ink += alpha(out.pixels[static_cast<size_t>(y) * 10 + static_cast<size_t>(x)]);
        EXPECT_NEAR(ink, 255.0 / 3.0, 4.0) << "row " << y;
    }
}

TEST(ImageResize, HalvingBlendsNeighboursAndKeepsColourWithinAlpha) {
    // Opaque black beside opaque white: grey. Checkered translucent pixels: every channel
    // stays at or under its alpha, as premultiplied colour must.
    const ArgbImage pair{2, 1, {0xff000000u, 0xffffffffu}};
    EXPECT_EQ(resizeArgb(pair, 1, 1).pixels[0], 0xff808080u);
    ArgbImage checker = filled(16, 16, 0u);
    for (size_t i = 0; i < checker.pixels.size(); ++i)
        checker.pixels[i] = (i + i / 16) % 2 ? 0x40404040u : 0xffff0000u;
    for (const auto& [w, h] : {std::pair{5, 7}, std::pair{8, 8}, std::pair{23, 31}})
        for (uint32_t p : resizeArgb(checker, w, h).pixels)
            for (int shift : {16, 8, 0}) ASSERT_LE((p >> shift) & 0xffu, alpha(p));
}

}  // namespace
}  // namespace spin::test
