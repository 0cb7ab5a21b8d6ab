#pragma once
// Where the 1080 x 1920 canvas lies in an output of some pixel size: as large as fits,
// centred, the rest letterbox bars. Painters and the window's pointer mapping share it.
#include <algorithm>
#include <cmath>

#include "platform/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

struct CanvasView {
    float scale = 1.0f;        // output pixels per canvas unit
    float x = 0.0f, y = 0.0f;  // the canvas's top-left corner in output pixels
    int outputW = 0, outputH = 0;

    static CanvasView fit(int w, int h) {
        CanvasView v;
        v.outputW = w;
        v.outputH = h;
        v.scale = std::min(static_cast<float>(w) / kCanvasWidth, static_cast<float>(h) / kCanvasHeight);
        if (v.scale <= 0.0f) v.scale = 1.0f;
        v.x = (static_cast<float>(w) - kCanvasWidth * v.scale) * 0.5f;
        v.y = (static_cast<float>(h) - kCanvasHeight * v.scale) * 0.5f;
        return v;
    }

    // Canvas units (origin at the centre, y up) to output pixels (top-left origin, y down),
    // and back.
    Vec2 toPixels(Vec2 canvas) const {
        return {x + (canvas.x + kCanvasWidth * 0.5f) * scale, y + (kCanvasHeight * 0.5f - canvas.y) * scale};
    }
    Vec2 toCanvas(float px, float py) const {
        return {(px - x) / scale - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (py - y) / scale};
    }
    // The same mapping as an affine transform.
    Affine toPixelsTransform() const {
        return {scale, 0.0f, 0.0f, -scale, x + kCanvasWidth * 0.5f * scale, y + kCanvasHeight * 0.5f * scale};
    }
    // The canvas's rectangle in output pixels.
    Rect canvasPixels() const { return {x, y, kCanvasWidth * scale, kCanvasHeight * scale}; }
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
