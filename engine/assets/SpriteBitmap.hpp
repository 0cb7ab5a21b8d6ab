#pragma once
// A sprite drawn for the screen: its pixels at the output's scale, and what a painter may
// skip when drawing it.
#include "engine/assets/SvgRaster.hpp"

namespace spin {

#include <vector>

struct SpriteBitmap {
    ArgbImage image;
    float pixelsPerUnit = 1.0f;     // output pixels per canvas unit it was drawn for
    bool sameAtEveryAngle = false;  // turning it about its centre changes nothing (a full ring)
    bool opaque = false;            // every pixel is fully opaque (a background)
    bool sparse = false;            // most of it is clear cells (a ring's middle and corners)
    // The image in cells of kCell x kCell pixels, row by row: 1 where neither the cell nor
    // any of its eight neighbours holds a pixel that is not fully transparent. A painter
    // walking through such a cell may jump almost a cell's width at once.
    static constexpr int kCell = 8;
    int cellsW = 0, cellsH = 0;
    std::vector<uint8_t> clearAround;

    // Works out the flags and the clear cells; call once the pixels are in.
    void analyse();
    // How far from the centre, in pixels, a picture the same at every angle is clear (the
    // middle of a ring), told from its clear cells along the axes; 0 when the centre holds ink.
    float clearMiddle() const;
};

// True when the image is square and turning it about its centre by any angle leaves it as
// it is, within what resampling changes: no pixel stands out and nothing lies in the corners.
bool looksSameAtEveryAngle(const ArgbImage& image);

}  // namespace spin
