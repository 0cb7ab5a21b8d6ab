#pragma once
// Vector sprite sources drawn to pixels at the size the game needs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spin {

// RGBA8 pixels, straight (not premultiplied) alpha, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Premultiplied ARGB, one native-endian word a pixel (0xAARRGGBB), top row first, rows
// packed: what cairo draws and pixman composes, so sprites reach the screen unconverted.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// False where no SVG renderer can be had (the browser): each vector sprite then comes drawn
// at its catalogue size, at build time, as a PNG beside its source (X.svg as X.png).
bool drawsSvg();
// The file that stands for the SVG `source` where drawsSvg() is false.
inline std::string prebuiltSprite(const std::string& source) {
    return source.substr(0, source.size() - 4) + ".png";
}
// Draws the SVG file scaled to fit width x height (aspect kept, centred). nullopt with a
// reason when the file is missing or broken.
std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height, std::string* error);
// Draws the SVG as it looks at its design size (designW x designH), stretched to fill width x
// height: a sprite shown at another shape than it was drawn for, as a background made taller
// than the canvas, must reach every edge of its rectangle, not sit centred in it.
std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height, int designW,
                                          int designH, std::string* error);
std::optional<RgbaImage> rasterizeSvg(const std::string& file, int width, int height, std::string* error);
RgbaImage toRgba(const ArgbImage& image);
ArgbImage toArgb(const RgbaImage& image);
bool writePng(const RgbaImage& image, const std::string& file, std::string* error);
// Reads a PNG into straight RGBA.
std::optional<RgbaImage> readPng(const std::string& file, std::string* error);

}  // namespace spin
