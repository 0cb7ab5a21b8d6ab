/*
 * Draws an SVG file into premultiplied ARGB pixels with librsvg and cairo, reached through a table
 * of function pointers that is filled on first need. The shorter calls end in the overload that
 * takes a design size, which checks the size, fetches the table, reads the file, draws and
 * releases the library objects. rasterizeSvg then converts that result to straight RGBA. A failure
 * comes back as nullopt, with the reason written only if the caller passed a string for it.
 */
#include "engine/assets/SvgRaster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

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
        // The symbol names are plain strings, so the compiler cannot match them to the members: a
        // mispaired line would call a function through the wrong signature.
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

bool drawsSvg() { return true; }

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height,
                                          std::string* error) {
    // With equal design and output sizes both scale factors are 1, which leaves only librsvg's own
    // fitting into the viewport.
    return rasterizeSvgArgb(file, width, height, width, height, error);
}

std::optional<ArgbImage> rasterizeSvgArgb(const std::string& file, int width, int height, int designW,
                                          int designH, std::string* error) {
    // A missing design size falls back to the output size. If that is zero too, the next check
    // returns before the divisions below.
    if (designW <= 0 || designH <= 0) {
        designW = width;
        designH = height;
    }
    // The limit also bounds memory: 8192 x 8192 pixels of 4 bytes are 256 MiB.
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
    // Zero is fully transparent, so whatever the SVG leaves unpainted stays see-through.
    img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    // Cairo draws straight into the image: its ARGB32 rows are exactly 4 * width bytes.
    cairo_surface_t* surface = rsvg->surfaceForData(reinterpret_cast<unsigned char*>(img.pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = rsvg->create(surface);
    // A 100x50 design drawn at 200x200 is scaled by 2 across and 4 down, so the 100x50 viewport
    // covers the whole image.
    rsvg->scale(cr, static_cast<double>(width) / designW, static_cast<double>(height) / designH);
    const RsvgRectangle viewport{0, 0, static_cast<double>(designW), static_cast<double>(designH)};
    const bool ok = rsvg->renderDocument(handle, cr, &viewport, &gerr);
    // Released before looking at `ok`, so both outcomes clean up. Finishing the surface ends
    // cairo's use of the pixels before the image leaves this function.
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

}  // namespace spin
