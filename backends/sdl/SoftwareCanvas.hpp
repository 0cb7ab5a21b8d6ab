#pragma once
// The canvas drawn in software into a memory surface, 1080 x 1920 unless told otherwise:
// screenshots of both back ends and the render benchmark. Needs no display: the software
// painter draws into the surface and the video subsystem is never started.
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/SvgRaster.hpp"
#include "engine/render/DrawList.hpp"

struct SDL_Surface;

namespace spin {

class AssetStore;
class Engine;
class Log;
class SoftwarePainter;

class SoftwareCanvas {
public:
    SoftwareCanvas(AssetStore& assets, Log& log, int width = 1080, int height = 1920);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool ok() const { return painter_ != nullptr; }
    // Builds the frame's draw list from the engine and paints it.
    void draw(Engine& engine);
    void paint(const DrawList& list);
    // ARGB8888 pixels of the last paint (opaque: the canvas and its bars cover it all).
    SDL_Surface* surface() const { return surface_; }
    SoftwarePainter& painter() { return *painter_; }
    // One pixel of the last paint; transparent black outside the surface.
    Color pixel(int x, int y) const;
    bool savePng(const std::string& file, std::string* error) const;
    // draw + savePng.
    bool screenshot(Engine& engine, const std::string& file, std::string* error);

private:
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SoftwarePainter> painter_;
    DrawList list_;
};

}  // namespace spin
