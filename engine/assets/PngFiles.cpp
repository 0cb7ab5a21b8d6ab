// Pictures in memory and in PNG files: what every build has, whether or not it can draw SVG.
#include <png.h>

#include <algorithm>

#include "engine/assets/SvgRaster.hpp"

namespace spin {

namespace {
// Callers may pass no error string; they then learn of a failure from the return value alone.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

// Divides the premultiplied colour back out, rounding to nearest: alpha 128 with a stored 64 gives
// (64 * 255 + 64) / 128 = 128. A pixel of alpha 0 has no colour to recover and becomes all zeros.
// The cap at 255 matters where a channel exceeds its alpha: 120 under alpha 100 would come to 306
// and wrap in the byte.
RgbaImage toRgba(const ArgbImage& image) {
    RgbaImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t p = image.pixels[i];
        const uint32_t a = p >> 24;
        auto un = [a](uint32_t c) {
            return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
        };
        out.pixels[i * 4 + 0] = un((p >> 16) & 0xff);
        out.pixels[i * 4 + 1] = un((p >> 8) & 0xff);
        out.pixels[i * 4 + 2] = un(p & 0xff);
        out.pixels[i * 4 + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

// The inverse of toRgba(): 128 under alpha 128 gives (128 * 128 + 127) / 255 = 64. A channel of
// 255 gives exactly the alpha, so no channel ends above it or spills into its neighbour's bits.
// `image.pixels` must hold width * height * 4 bytes, as the loop counts by the size and not by the
// vector.
ArgbImage toArgb(const RgbaImage& image) {
    ArgbImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t* in = image.pixels.data() + i * 4;
        const uint32_t a = in[3];
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        out.pixels[i] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
    }
    return out;
}

// PNG files through libpng's simple interface, straight RGBA both ways.
bool writePng(const RgbaImage& image, const std::string& file, std::string* error) {
    // libpng is told only the width and height, so the buffer has to match them or it would read
    // past the end. Widening before the multiplication keeps large sizes from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        setError(error, "the image is empty or malformed");
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The first 0 asks for no conversion to 8 bits, as the samples are that already; the second,
    // the row stride, means rows that follow each other without gaps.
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        setError(error, "cannot write " + file + ": " + png.message);
        return false;
    }
    return true;
}

std::optional<RgbaImage> readPng(const std::string& file, std::string* error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        setError(error, png.message);
        return std::nullopt;
    }
    // Set before PNG_IMAGE_SIZE, which works out the buffer from the format: whatever the file
    // holds, libpng converts it to four bytes a pixel.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        setError(error, png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return out;
}

}  // namespace spin
