#pragma once
// The canvas drawn in software into memory, 1080 x 1920 unless told otherwise:
// screenshots of both back ends and the render benchmark. Needs no display: the software
// painter draws into the surface and the video subsystem is never started.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/painter/SoftwarePainter.hpp"
#include "engine/render/DrawList.hpp"

namespace spin {

class AssetStore;
class Engine;
class Log;

class SoftwareCanvas {
public:
    SoftwareCanvas(AssetStore& assets, Log& log, int width = 1080, int height = 1920);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool ok() const { return painter_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Builds the frame's draw list from the engine and paints it.
    void draw(Engine& engine);
    void paint(const DrawList& list);
    // 0xAARRGGBB pixels of the last paint, row after row with no gaps (opaque: the canvas and
    // its bars cover it all).
    const uint32_t* pixels() const { return pixels_.data(); }
    SoftwarePainter& painter() { return *painter_; }
    // One pixel of the last paint; transparent black outside the surface.
    Color pixel(int x, int y) const;
    bool savePng(const std::string& file, std::string* error) const;
    // draw + savePng, at one pixel a unit of the canvas as the engine's screen shapes it.
    bool screenshot(Engine& engine, const std::string& file, std::string* error);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::unique_ptr<SoftwarePainter> painter_;
    DrawList list_;
};

}  // namespace spin
