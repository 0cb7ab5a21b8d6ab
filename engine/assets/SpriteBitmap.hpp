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

    // In pixels from the image's centre: how far out its ink reaches (a round picture's ink
    // stays well inside its turned corners), and, told from the clear cells, how far in a
    // picture the same at every angle is clear (the middle of a ring; 0 when the centre
    // holds ink).
    float inkRadius = 0.0f;
    float clearMiddle = 0.0f;

    // Works out the flags, the clear cells and the ink's reach; call once the pixels are in.
    // `testAngles` false leaves sameAtEveryAngle as it was set: a copy of a picture at another
    // size takes it from the picture, and turning it about to tell costs more than the copy.
    void analyse(bool testAngles = true);
    // Works out the ink's reach; analyse() does it too.
    void measureInk();
};

// True when the image is square and turning it about its centre by any angle leaves it as
// it is, within what resampling changes: no pixel stands out and nothing lies in the corners.
bool looksSameAtEveryAngle(const ArgbImage& image);

}  // namespace spin
