#include "engine/assets/SvgRaster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/os/LoadedLibrary.hpp"

namespace spin {

namespace {
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// librsvg and what it brings (cairo, GIO, libxml2, Pango, ICU: about 10 MB resident) are
// loaded the first time a sprite is drawn from its source: a start whose sprites all come from
// the sprite cache never loads them. Cairo's functions are found through librsvg, which needs
// them.
struct Rsvg {
    decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&cairo_image_surface_create_for_data) surfaceForData = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_scale) scale = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_finish) finishSurface = nullptr;
    decltype(&cairo_surface_destroy) destroySurface = nullptr;

    // nullptr with the reason when the library is missing.
    static const Rsvg* get(std::string* error) {
        std::string why;
        const Rsvg* r = openOnce<Rsvg>("librsvg-2.so.2", resolveAll, &why);
        if (!r) setError(error, "cannot draw SVG: " + why);
        return r;
    }
    static void resolveAll(LoadedLibrary& lib, Rsvg& r) {
        lib.resolve("rsvg_handle_new_from_file", r.newFromFile);
        lib.resolve("rsvg_handle_render_document", r.renderDocument);
        lib.resolve("g_object_unref", r.unref);
        lib.resolve("g_error_free", r.freeError);
        lib.resolve("cairo_image_surface_create_for_data", r.surfaceForData);
        lib.resolve("cairo_create", r.create);
        lib.resolve("cairo_scale", r.scale);
        lib.resolve("cairo_destroy", r.destroy);
        lib.resolve("cairo_surface_finish", r.finishSurface);
        lib.resolve("cairo_surface_destroy", r.destroySurface);
    }
};
}  // namespace

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height,
                                          std::string* error) {
    return rasterizeSvgArgb(file, width, height, width, height, error);
}

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height, int designW,
                                          int designH, std::string* error) {
    if (designW <= 0 || designH <= 0) {
        designW = width;
        designH = height;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        setError(error, "size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
        return std::nullopt;
    }
    const Rsvg* rsvg = Rsvg::get(error);
    if (!rsvg) return std::nullopt;
    GError* gerr = nullptr;
    RsvgHandle* handle = rsvg->newFromFile(file.c_str(), &gerr);
    if (!handle) {
        setError(error, gerr ? gerr->message : "cannot read the file");
        if (gerr) rsvg->freeError(gerr);
        return std::nullopt;
    }
    ArgbImage img;
    img.width = width;
    img.height = height;
    img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    // Cairo draws straight into the image: its ARGB32 rows are exactly 4 * width bytes.
    cairo_surface_t* surface = rsvg->surfaceForData(reinterpret_cast<unsigned char*>(img.pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = rsvg->create(surface);
    rsvg->scale(cr, static_cast<double>(width) / designW, static_cast<double>(height) / designH);
    const RsvgRectangle viewport{0, 0, static_cast<double>(designW), static_cast<double>(designH)};
    const bool ok = rsvg->renderDocument(handle, cr, &viewport, &gerr);
    rsvg->destroy(cr);
    rsvg->finishSurface(surface);
    rsvg->destroySurface(surface);
    rsvg->unref(handle);
    if (!ok) {
        setError(error, gerr ? gerr->message : "cannot draw the file");
        if (gerr) rsvg->freeError(gerr);
        return std::nullopt;
    }
    return img;
}

std::optional<RgbaImage> rasterizeSvg(const std::string& file, int width, int height, std::string* error) {
    auto img = rasterizeSvgArgb(file, width, height, error);
    if (!img) return std::nullopt;
    return toRgba(*img);
}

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
