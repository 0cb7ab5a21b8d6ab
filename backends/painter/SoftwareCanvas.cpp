/*
 * Paints an engine's frames into a pixel buffer in memory and writes them out as PNG. Drawing
 * builds the draw list, then hands it to the painter together with the buffer; a screenshot first
 * fits the buffer to the engine's screen. A canvas constructed without pixels has no painter, so
 * painting does nothing and screenshots report an error.
 */
#include "backends/painter/SoftwareCanvas.hpp"

#include "engine/assets/SvgRaster.hpp"
#include "engine/core/Engine.hpp"
#include "platform/Log.hpp"

namespace spin {

SoftwareCanvas::SoftwareCanvas(AssetStore& assets, Log& log, int width, int height)
    : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        log.error("software canvas: no pixels to paint at " + std::to_string(width) + "x" +
                  std::to_string(height));
        return;
    }
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
    painter_ = std::make_unique<SoftwarePainter>(assets, log);
}

SoftwareCanvas::~SoftwareCanvas() = default;

void SoftwareCanvas::paint(const DrawList& list) {
    if (!painter_) return;
    // Only this painter writes the pixels, so what the last paint left is there still.
    painter_->paint(list, {pixels_.data(), width_, height_, width_ * 4, true, true});
}

void SoftwareCanvas::draw(Engine& engine) {
    buildDrawList(engine, list_);
    paint(list_);
}

bool SoftwareCanvas::savePng(const std::string& file, std::string* error) const {
    if (pixels_.empty()) {
        if (error) *error = "no canvas to save";
        return false;
    }
    // The canvas is opaque, so its pixels read the same premultiplied or not.
    RgbaImage rgba;
    rgba.width = width_;
    rgba.height = height_;
    rgba.pixels.reserve(pixels_.size() * 4);
    // Unpacks each word into R, G, B, A bytes: 0xff336699 becomes 33 66 99 ff.
    for (uint32_t p : pixels_)
        for (int shift : {16, 8, 0, 24}) rgba.pixels.push_back(static_cast<uint8_t>(p >> shift));
    return writePng(rgba, file, error);
}

Color SoftwareCanvas::pixel(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint32_t v = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    // The shift binds before the mask, so a byte of 0x80 gives 128 / 255, about 0.502.
    auto channel = [v](int shift) { return static_cast<float>(v >> shift & 0xffu) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

bool SoftwareCanvas::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!ok()) {
        if (error) *error = "the software renderer is not available";
        return false;
    }
    // One pixel a unit of the canvas as the screen shapes it.
    const Vec2 size = engine.screen().size;
    // Fractions are cut off, so 1080.6 units give 1080 pixels.
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // At an unchanged size the old pixels must stay, since the painter may repaint only what
    // changed. A new size alters the width or height it compares, so it repaints the whole target.
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xff000000u);
    }
    draw(engine);
    return savePng(file, error);
}

}  // namespace spin
