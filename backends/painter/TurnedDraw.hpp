#pragma once
// Draws a premultiplied picture under any affine placement over 32-bit pixels, with bilinear
// sampling and a tint. It is what pixman does on its general path, but it visits only the
// part of each row that the picture covers, passes over transparent texels at little cost (a
// spinning stage piece is mostly empty middle and corners) and tints in the same pass.
#include <cstdint>

#include "platform/Math.hpp"

namespace spin {

struct TurnedSource {
    const uint32_t* pixels = nullptr;  // 0xAARRGGBB, premultiplied
    int width = 0, height = 0;
    int stride = 0;  // pixels from one row to the next
    // Optional: cells of kTurnedCell pixels, 1 where the cell and its neighbours are
    // transparent (SpriteBitmap::clearAround), which lets a row jump over empty stretches.
    const uint8_t* clearAround = nullptr;
    int cellsW = 0, cellsH = 0;
    // Samples beyond the edges repeat the edge pixels (an upright part of a nine-slice meets
    // its neighbours without a seam) instead of reading transparent (a turned picture's
    // edges are antialiased by that).
    bool clampEdges = false;
};

// Only the part of the output inside a wedge is drawn: the rays from `centre` (output pixels)
// along `from` and `to` (unit vectors), the wedge reaching from `from` to `to` turning the way
// `turn` gives the sign of (cross(from, to) for a wedge under a half turn). Its edges are
// antialiased. What a radial fill shows of a picture.
struct TurnedWedge {
    bool on = false;
    Vec2 centre, from, to;
    float turn = 1.0f;
    bool wide = false;  // more than a half turn
};

// What each channel of a premultiplied pixel is multiplied by, in 256ths: a straight colour
// (r, g, b, a) tints red by r * a, ..., alpha by a.
struct TurnedTint {
    uint32_t r = 256, g = 256, b = 256, a = 256;
    static TurnedTint of(Color c);
    bool none() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};
inline constexpr int kTurnedCellShift = 3;
inline constexpr int kTurnedCell = 1 << kTurnedCellShift;

// Output pixels [x0, x1) x [y0, y1) of `dst` (rows `dstStride` pixels apart) get `src` laid
// over them, sampled where `toSource` takes each pixel's centre, tinted.
void drawTurned(const TurnedSource& src, const Affine& toSource, uint32_t* dst, int dstStride, int x0, int y0,
                int x1, int y1, TurnedTint tint = {}, const TurnedWedge& wedge = {});

}  // namespace spin
