/*
 * Keeps one 32-bit SDL surface in memory, has the software painter fill it from a draw list, and
 * reads the result back as a PNG file or as single pixels. A painter exists only once the surface
 * does, so ok() answers for both. When the surface could not be made, painting does nothing,
 * saving reports an error and pixel() gives transparent black. Painting replaces what the surface
 * holds, so read a frame back before drawing the next.
 */
#include "backends/sdl/SoftwareCanvas.hpp"

#include <SDL.h>
#include <cairo.h>

#include <cstring>

#include "backends/sdl/SoftwarePainter.hpp"
#include "engine/core/Engine.hpp"
#include "platform/Log.hpp"

namespace spin {

SoftwareCanvas::SoftwareCanvas(AssetStore& assets, Log& log, int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        log.error(std::string("software canvas: cannot make a surface: ") + SDL_GetError());
        return;
    }
    painter_ = std::make_unique<SoftwarePainter>(assets, log);
}

SoftwareCanvas::~SoftwareCanvas() {
    painter_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::paint(const DrawList& list) {
    if (!painter_) return;
    painter_->paint(
        list, {static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch, true});
}

void SoftwareCanvas::draw(Engine& engine) {
    buildDrawList(engine, list_);
    paint(list_);
}

bool SoftwareCanvas::savePng(const std::string& file, std::string* error) const {
    if (!surface_) {
        if (error) *error = "no canvas to save";
        return false;
    }
    // The canvas is opaque, so its pixels read the same premultiplied or not; its rows are
    // packed, as cairo's own are.
    cairo_surface_t* png =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface_->pixels),
                                            CAIRO_FORMAT_ARGB32, surface_->w, surface_->h, surface_->pitch);
    // Cairo only borrows the pixels: destroying its surface leaves ours intact. If cairo could not
    // make its surface, the write returns that failure too.
    const cairo_status_t status = cairo_surface_write_to_png(png, file.c_str());
    cairo_surface_destroy(png);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + file + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

Color SoftwareCanvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    Uint32 v = 0;
    // Rows are pitch bytes apart and pixels four: with a pitch of 4320, pixel (2, 1) starts at
    // byte 4328.
    std::memcpy(&v, static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool SoftwareCanvas::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!ok()) {
        if (error) *error = "the software renderer is not available";
        return false;
    }
    draw(engine);
    return savePng(file, error);
}

}  // namespace spin
