#include "backends/sdl/SoftwareCanvas.hpp"

#include <SDL_image.h>

#include "backends/sdl/SdlPainter.hpp"
#include "engine/core/Engine.hpp"
#include "platform/Log.hpp"

namespace spin {

SoftwareCanvas::SoftwareCanvas(AssetStore& assets, Log& log, int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log.error(std::string("software canvas: cannot make a renderer: ") + SDL_GetError());
        return;
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, assets, log);
}

SoftwareCanvas::~SoftwareCanvas() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::paint(const DrawList& list) {
    if (!painter_) return;
    painter_->paint(list);
    SDL_RenderFlush(renderer_);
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
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        if (error) *error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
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
