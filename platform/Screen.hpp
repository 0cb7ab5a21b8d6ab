#pragma once
// The shape of the screen the canvas fills, as game code sees it (Runtime::screen()).
//
// The canvas has no bars: it keeps its 1080-unit width and grows taller on a tall screen,
// or keeps its 1920-unit height and grows wider on a wide one, so that the 1080 x 1920
// design area (kCanvasWidth x kCanvasHeight) always fits whole in its middle. Origin at the
// centre, y up, as everywhere on the canvas.
//
// Safe insets are the strips along the edges that a notch, rounded corners or a system bar
// may cover: backgrounds run under them, controls keep out (game/ui/SafeArea.hpp).
#include <algorithm>
#include <cmath>

#include "platform/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

struct Insets {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
    bool operator==(const Insets&) const = default;
};

struct ScreenShape {
    Vec2 size{kCanvasWidth, kCanvasHeight};  // the canvas, in canvas units
    Insets safe;                             // in canvas units

    // The canvas for an output of that many pixels; the insets are in the output's pixels.
    // Whole units, so that a screenshot of one pixel a unit shows all of it.
    static ScreenShape forOutput(int width, int height, Insets safePixels = {}) {
        ScreenShape s;
        if (width <= 0 || height <= 0) return s;
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        if (w * kCanvasHeight <= h * kCanvasWidth)
            s.size = {kCanvasWidth, std::round(kCanvasWidth * h / w)};
        else
            s.size = {std::round(kCanvasHeight * w / h), kCanvasHeight};
        const float unitsPerPixel = s.size.x / w;
        const auto units = [&](float px) { return std::max(0.0f, px) * unitsPerPixel; };
        s.safe = {units(safePixels.top), units(safePixels.right), units(safePixels.bottom),
                  units(safePixels.left)};
        return s;
    }

    // Wide enough to put the interface beside the stage instead of above and below it: a
    // landscape screen of 16:10 or wider (a 4:3 or 3:2 one keeps the tall layout, centred).
    bool wide() const { return size.x >= 1.6f * size.y; }
    Rect rect() const { return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}; }
    // The canvas less its safe insets.
    Rect safeRect() const {
        return {rect().x + safe.left, rect().y + safe.bottom, size.x - safe.left - safe.right,
                size.y - safe.top - safe.bottom};
    }
    bool operator==(const ScreenShape&) const = default;
};

}  // namespace spin
