#pragma once
// Where the canvas lies in an output of some pixel size. The canvas takes the output's shape
// (platform/Screen.hpp), so it fills it: what is left over is under a pixel, at the edges.
// Painters and the window's pointer mapping share it.
#include <algorithm>
#include <cmath>

#include "platform/Math.hpp"
#include "platform/Screen.hpp"

namespace spin {

struct CanvasView {
    float scale = 1.0f;        // output pixels per canvas unit
    float x = 0.0f, y = 0.0f;  // the canvas's top-left corner in output pixels
    int outputW = 0, outputH = 0;
    Vec2 canvas{kCanvasWidth, kCanvasHeight};  // the canvas's size in canvas units

    static CanvasView fit(int w, int h) {
        CanvasView v;
        v.outputW = w;
        v.outputH = h;
        v.canvas = ScreenShape::forOutput(w, h).size;
        v.scale = std::min(static_cast<float>(w) / v.canvas.x, static_cast<float>(h) / v.canvas.y);
        if (v.scale <= 0.0f) v.scale = 1.0f;
        v.x = (static_cast<float>(w) - v.canvas.x * v.scale) * 0.5f;
        v.y = (static_cast<float>(h) - v.canvas.y * v.scale) * 0.5f;
        return v;
    }

    // Canvas units (origin at the centre, y up) to output pixels (top-left origin, y down),
    // and back.
    Vec2 toPixels(Vec2 c) const {
        return {x + (c.x + canvas.x * 0.5f) * scale, y + (canvas.y * 0.5f - c.y) * scale};
    }
    Vec2 toCanvas(float px, float py) const {
        return {(px - x) / scale - canvas.x * 0.5f, canvas.y * 0.5f - (py - y) / scale};
    }
    // The same mapping as an affine transform.
    Affine toPixelsTransform() const {
        return {scale, 0.0f, 0.0f, -scale, x + canvas.x * 0.5f * scale, y + canvas.y * 0.5f * scale};
    }
    // The canvas's rectangle in output pixels.
    Rect canvasPixels() const { return {x, y, canvas.x * scale, canvas.y * scale}; }
};

// The scale sprites are drawn at for an output whose scale may be changing: it follows the
// output's once that has held for a moment, so that dragging a window's edge does not draw
// every sprite again at each step.
class SettledScale {
public:
    float follow(float viewScale) {
        if (settled_ <= 0.0f || viewScale == settled_) {
            settled_ = pending_ = viewScale;
            frames_ = 0;
        } else if (viewScale != pending_) {
            pending_ = viewScale;
            frames_ = 0;
        } else if (++frames_ >= kFrames) {
            settled_ = viewScale;
        }
        return settled_;
    }

private:
    static constexpr int kFrames = 12;
    float settled_ = 0.0f, pending_ = 0.0f;
    int frames_ = 0;
};

}  // namespace spin
