// The browser build draws no SVG: no SVG renderer builds there, so its sprites come drawn at
// build time (drawsSvg() is false) and a call to draw one says so.
#include "engine/assets/SvgRaster.hpp"

namespace spin {

bool drawsSvg() { return false; }

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int, int, int, int, std::string* error) {
    if (error) *error = "this build draws no SVG (" + file + "): its sprites come as " + prebuiltSprite(file);
    return std::nullopt;
}

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height,
                                          std::string* error) {
    return rasterizeSvgArgb(file, width, height, width, height, error);
}

std::optional<RgbaImage> rasterizeSvg(const std::string& file, int width, int height, std::string* error) {
    auto img = rasterizeSvgArgb(file, width, height, error);
    if (!img) return std::nullopt;
    return toRgba(*img);
}

}  // namespace spin
