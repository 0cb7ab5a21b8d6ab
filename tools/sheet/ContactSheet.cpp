// spinshot-sheet: draws every catalogued sprite at its catalogue size onto one PNG, each with
// its name and size under it, so the whole set can be judged at a glance. With --flags it
// draws the flag of every country of the country table instead; with --stage a mock stage on
// every background at phone size, in colour and in grayscale, and prints the contrast figures
// that the art test holds the stage sprites to.
#include <cairo.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/SvgRaster.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "tools/art/Legibility.hpp"

namespace {

// The image as a new premultiplied cairo surface; the caller destroys it.
cairo_surface_t* toCairoSurface(const spin::RgbaImage& image) {
    const spin::ArgbImage argb = spin::toArgb(image);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo may pad each row, so its stride is asked for and the tightly packed pixels are copied
    // a row at a time, 4 bytes a pixel. One copy of the whole block would skew the picture
    // wherever stride and width differ.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + y * stride,
                    argb.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                    static_cast<size_t>(image.width) * 4);
    // The pixels were written behind cairo's back; without this call it may go on using what it
    // held of the surface before.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// One tile of the sheet. Either image is set, or it is empty and error holds the reason that
// drawSheet prints; a newline in label starts a second line of text.
struct Cell {
    std::string label;
    std::optional<spin::RgbaImage> image;
    std::string error;
};

// Builds the path from four quarter circles, clockwise from the top right corner. cairo_arc joins
// each arc to the end of the one before with a straight line, which gives the edges. Nothing is
// painted: the caller sets a colour and fills.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Text drawn earlier leaves a current point behind, and without a new sub-path the first arc
    // would be joined to it by a stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Here y is the baseline of the first line, and every further line sits 1.2 times the size lower,
// so 18 pixels at size 15. The font face is the one the caller last selected.
void centredText(cairo_t* cr, const std::string& text, double cx, double y, double size, double r, double g,
                 double b) {
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, r, g, b);
    double line = y;
    std::stringstream lines(text);
    std::string part;
    while (std::getline(lines, part)) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, part.c_str(), &ext);
        // x_bearing is the distance from the pen to the first ink, so taking it off centres the
        // ink itself. With cx 100, a width of 40 and a bearing of 2 the pen starts at 78 and the
        // ink runs from 80 to 120.
        cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, line);
        cairo_show_text(cr, part.c_str());
        line += size * 1.2;
    }
}

// Paints the surface with its top left corner at (x, y), scaled, smoothly filtered.
void paintScaled(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale) {
    // The saved state keeps the shift and the scale from carrying over into what the caller draws
    // next.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, and setting a surface makes a new pattern, so this
    // has to come after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Writes the sheet to the PNG and lets go of it; false (with the reason on stderr) on failure.
bool writeSheet(cairo_surface_t* sheet, const std::string& out) {
    cairo_surface_flush(sheet);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, out.c_str());
    // The sheet is let go before the status is looked at, so it is freed on failure too and no
    // caller may touch it afterwards.
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), cairo_status_to_string(status));
    return status == CAIRO_STATUS_SUCCESS;
}

// Lays the cells out row by row and gives the exit code: 0 when all were drawn, 1 when some image
// is missing, 2 when the PNG cannot be written. A missing image still gets its tile, so one bad
// sprite does not cost the whole sheet. columns must be above zero, as it is divided by.
int drawSheet(const std::vector<Cell>& cells, const std::string& title, int columns, int cellSize,
              int labelLines, const std::string& out) {
    const int pad = 16;
    // Two label lines take 52 pixels, so a cell size of 220 gives cells 236 wide and 288 high,
    // padding included.
    const int labelHeight = 20 * labelLines + 12;
    const int cellW = cellSize + pad;
    const int cellH = cellSize + labelHeight + pad;
    // Rounds up so that a part-filled last row gets its space: 20 cells in 9 columns make (20 + 8)
    // / 9 = 3 rows. No cells make no rows, and only the header is left.
    const int rows =
        static_cast<int>((cells.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    const int header = 90;
    const int width = columns * cellW + pad;
    const int height = header + rows * cellH + pad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.07, 0.075, 0.16);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 40);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, pad + 8, 58);
    cairo_show_text(cr, title.c_str());
    // Back to the normal weight after the bold title; centredText sets size and colour but no
    // face, so this holds for every label below.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    int failures = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The remainder picks the column and the quotient the row: with 9 columns of 220, cell 10
        // is in column 1 of row 1, at x 16 + 236 = 252 and y 90 + 288 = 378.
        const double x = pad + static_cast<double>(i % static_cast<size_t>(columns)) * cellW;
        const double y = header + static_cast<double>(i / static_cast<size_t>(columns)) * cellH;
        roundedRect(cr, x, y, cellSize, cellSize + labelHeight, 14);
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.26);
        cairo_fill(cr);
        const Cell& c = cells[i];
        if (c.image) {
            cairo_surface_t* s = toCairoSurface(*c.image);
            // Leaves at least 8 pixels free on each side and never enlarges, so small sprites show
            // at their true size. In a cell of 220 a sprite of 440x220 is scaled by 204 / 440 to
            // 204x102.
            const double scale = std::min(1.0, (cellSize - 16.0) / std::max(c.image->width, c.image->height));
            const double w = c.image->width * scale, h = c.image->height * scale;
            paintScaled(cr, s, x + (cellSize - w) / 2, y + (cellSize - h) / 2, scale);
            cairo_surface_destroy(s);
            centredText(cr, c.label, x + cellSize / 2.0, y + cellSize + 14, 15, 0.85, 0.88, 1.0);
        } else {
            ++failures;
            centredText(cr, "MISSING", x + cellSize / 2.0, y + cellSize / 2.0, 24, 1.0, 0.3, 0.35);
            centredText(cr, c.label, x + cellSize / 2.0, y + cellSize + 14, 15, 1.0, 0.5, 0.5);
            std::fprintf(stderr, "%s: %s\n", c.label.c_str(), c.error.c_str());
        }
    }
    // The context holds a reference to the sheet; dropping it first lets writeSheet's destroy
    // really free the surface.
    cairo_destroy(cr);
    if (!writeSheet(sheet, out)) return 2;
    return failures ? 1 : 0;
}

// The size comes from the catalogue entry, not from the SVG. A sprite that cannot be drawn gives a
// cell without an image, and the caller carries on with the next.
Cell rasterize(const spin::SpriteInfo& info, const std::string& assets, std::string label) {
    Cell c;
    c.label = std::move(label);
    c.image = spin::rasterizeSvg(assets + "/" + info.source, info.width, info.height, &c.error);
    return c;
}

// The catalogued sprite drawn at its size; nullopt, with the reason on stderr, when it cannot be.
std::optional<spin::RgbaImage> drawCatalogued(const std::string& assets, std::string_view name) {
    for (const spin::SpriteInfo& info : spin::art::spriteCatalog()) {
        // Names must match exactly, letter case included, and the first match settles it even when
        // its drawing fails.
        if (info.name != name) continue;
        std::string error;
        auto img = spin::rasterizeSvg(assets + "/" + info.source, info.width, info.height, &error);
        if (!img) std::fprintf(stderr, "%s: %s\n", info.name.c_str(), error.c_str());
        return img;
    }
    // A string_view need not end in a null byte, so it is copied into a string for %s.
    std::fprintf(stderr, "%s: not catalogued\n", std::string(name).c_str());
    return std::nullopt;
}

// Draws a catalogued sprite centred at (x, y), turned by degrees; false when it cannot be drawn.
bool place(cairo_t* cr, const std::string& assets, std::string_view name, double x, double y,
           double degrees = 0) {
    const auto img = drawCatalogued(assets, name);
    if (!img) return false;
    cairo_surface_t* s = toCairoSurface(*img);
    cairo_save(cr);
    // The origin moves to (x, y), the axes turn about it, and the image is then set half its size
    // up and left, so it turns about its own middle. Turning before moving would swing it round
    // the canvas corner instead.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_set_source_surface(cr, s, -img->width / 2.0, -img->height / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    return true;
}

// One stage as a player meets it: rings, a wall, every kind of target, the hazard and the
// trap, a ball in flight and the launcher, on the given background, at canvas size.
bool drawMockStage(cairo_t* cr, const std::string& assets, int background) {
    namespace lg = spin::legibility;
    const double cx = lg::kStageCentreX, cy = lg::kStageCentreY;
    // The middle of the 1080x1920 canvas. The background goes first because everything after it is
    // painted on top.
    bool ok = place(cr, assets, "Background" + std::to_string(background), 540, 960);
    // The &= still calls place when ok is already false, so one missing sprite neither stops the
    // rest nor hides their messages.
    for (const char* ring : {"Ring150", "Ring300"}) ok &= place(cr, assets, ring, cx, cy);
    ok &= place(cr, assets, "Wall", cx, cy - 225);
    const char* targets[] = {"GreenPoint",  "Diamond",    "OrangePoint",     "OrangeGem",  "BlackPoint",
                             "DestroyBall", "GreenPoint", "orangeGlowPoint", "BlackPoint", "OrangeGlowGem"};
    for (int i = 0; i < 10; ++i) {
        // Ten targets, 36 degrees apart, starting at 18. The y axis points down, so angles run
        // clockwise: i = 2 gives 90 degrees, straight below the centre.
        const double a = (i * 36 + 18) * M_PI / 180;
        ok &= place(cr, assets, targets[i], cx + 225 * std::cos(a), cy + 225 * std::sin(a));
    }
    for (int i = 0; i < 4; ++i) {
        // Four more further out, on the diagonals at 45, 135, 225 and 315 degrees, green and black
        // by turns.
        const double a = (i * 90 + 45) * M_PI / 180;
        ok &= place(cr, assets, i % 2 ? "BlackPoint" : "GreenPoint", cx + 375 * std::cos(a),
                    cy + 375 * std::sin(a));
    }
    ok &= place(cr, assets, "Diamond", cx, cy);
    ok &= place(cr, assets, "Ball", cx + 60, cy + 400);
    ok &= place(cr, assets, "Launcher", cx, cy + 470);
    return ok;
}

// Changes the surface in place and cannot be undone, so a caller that wants the colours must use
// them first.
void toGrayscale(cairo_surface_t* s) {
    // Finishes any drawing cairo still holds back before the pixels are read directly.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
            const uint32_t p = row[x];
            const double l = spin::legibility::luminance((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            // Takes the luminance as linear light and encodes it with the sRGB curve, straight
            // near black and a power above. Half the light becomes 188 of 255; written without the
            // curve it would be 128 and look too dark.
            const double v = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            const auto g = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            // The top byte, the alpha, stays as it was, and the same gray goes into red, green and
            // blue.
            row[x] = (p & 0xff000000u) | (g << 16) | (g << 8) | g;
        }
    }
    cairo_surface_mark_dirty(s);
}

// Six mock stages side by side at 390 px wide, a phone's width; below them the same in grayscale.
int drawStageSheet(const std::string& assets, const std::string& out) {
    const double scale = 390.0 / 1080.0;
    // 1920 * 390 / 1080 is 693.3, so a cell is 693 high and the whole sheet 2424x1422.
    const int cellW = 390, cellH = static_cast<int>(std::lround(1920 * scale)), gap = 12;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6 * (cellW + gap) + gap, 2 * (cellH + gap) + gap);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    bool ok = true;
    for (int i = 0; i < 6; ++i) {
        cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 1920);
        cairo_t* c = cairo_create(canvas);
        ok &= drawMockStage(c, assets, i + 1);
        cairo_destroy(c);
        for (int row = 0; row < 2; ++row) {
            // The colour row is painted before the canvas loses its colours, so one drawing of the
            // stage serves both rows.
            if (row == 1) toGrayscale(canvas);
            paintScaled(cr, canvas, gap + i * (cellW + gap), gap + row * (cellH + gap), scale);
        }
        cairo_surface_destroy(canvas);
    }
    cairo_destroy(cr);
    if (!writeSheet(sheet, out)) return 2;
    // The figures come after the PNG: a failed write returns 2 and prints none, while a missing
    // sprite still lets them print and ends in 1.
    spin::legibility::print(
        spin::legibility::measure([&](std::string_view name) { return drawCatalogued(assets, name); }),
        stdout);
    return ok ? 0 : 1;
}

}  // namespace

// Picks one of three sheets and returns its exit code. --stage goes its own way through
// drawStageSheet; flags and sprites both become a list of cells for drawSheet and differ in
// labels, columns and cell size.
int main(int argc, char** argv) {
    CLI::App app{"Draws the sprite catalogue (or the flags) onto one PNG with the names under the sprites."};
    std::string out;
    std::string assets = SPIN_SHEET_ASSET_DIR;
    bool flags = false;
    bool stage = false;
    app.add_option("out", out, "PNG to write")->required();
    app.add_option("--assets", assets, "asset folder")->capture_default_str();
    app.add_flag("--flags", flags, "draw the country flags instead of the sprites");
    app.add_flag("--stage", stage,
                 "draw a mock stage on every background, at phone size, in colour and grayscale")
        ->excludes("--flags");
    // Returns from main by itself on bad arguments and on --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    if (stage) return drawStageSheet(assets, out);

    std::vector<Cell> cells;
    if (flags) {
        std::ifstream in(assets + "/CountryCodes/cc.txt", std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s/CountryCodes/cc.txt\n", assets.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<spin::SpriteInfo> list = spin::art::flagSprites(text.str());
        // Flags are labelled with their name alone, while sprites get their size on a second line.
        for (const spin::SpriteInfo& info : list) cells.push_back(rasterize(info, assets, info.name));
        return drawSheet(cells, "Spinshot flags: " + std::to_string(list.size()), 12, 150, 2, out);
    }
    const auto& catalog = spin::art::spriteCatalog();
    for (const spin::SpriteInfo& info : catalog)
        cells.push_back(rasterize(
            info, assets, info.name + "\n" + std::to_string(info.width) + "x" + std::to_string(info.height)));
    return drawSheet(cells, "Spinshot sprites: " + std::to_string(catalog.size()), 9, 220, 2, out);
}
