// spinshot-sheet: draws every catalogued sprite at its catalogue size onto one PNG, each with
// its name and size under it, so the whole set can be judged at a glance. With --flags it
// draws the flag of every country of the country table instead.
#include <cairo.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "art/SpriteCatalog.hpp"
#include "engine/assets/SvgRaster.hpp"

namespace {

struct Cell {
    std::string label;
    std::optional<spin::RgbaImage> image;
    std::string error;
};


void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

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
        cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, line);
        cairo_show_text(cr, part.c_str());
        line += size * 1.2;
    }
}

int drawSheet(const std::vector<Cell>& cells, const std::string& title, int columns, int cellSize, int labelLines,
              const std::string& out) {
    const int pad = 16;
    const int labelHeight = 20 * labelLines + 12;
    const int cellW = cellSize + pad;
    const int cellH = cellSize + labelHeight + pad;
    const int rows = static_cast<int>((cells.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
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
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    int failures = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const double x = pad + static_cast<double>(i % static_cast<size_t>(columns)) * cellW;
        const double y = header + static_cast<double>(i / static_cast<size_t>(columns)) * cellH;
        roundedRect(cr, x, y, cellSize, cellSize + labelHeight, 14);
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.26);
        cairo_fill(cr);
        const Cell& c = cells[i];
        if (c.image) {
            cairo_surface_t* s = spin::toCairoSurface(*c.image);
            const double scale = std::min(1.0, (cellSize - 16.0) / std::max(c.image->width, c.image->height));
            const double w = c.image->width * scale, h = c.image->height * scale;
            cairo_save(cr);
            cairo_translate(cr, x + (cellSize - w) / 2, y + (cellSize - h) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
            centredText(cr, c.label, x + cellSize / 2.0, y + cellSize + 14, 15, 0.85, 0.88, 1.0);
        } else {
            ++failures;
            centredText(cr, "MISSING", x + cellSize / 2.0, y + cellSize / 2.0, 24, 1.0, 0.3, 0.35);
            centredText(cr, c.label, x + cellSize / 2.0, y + cellSize + 14, 15, 1.0, 0.5, 0.5);
            std::fprintf(stderr, "%s: %s\n", c.label.c_str(), c.error.c_str());
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), cairo_status_to_string(status));
        return 2;
    }
    return failures ? 1 : 0;
}

Cell rasterize(const spin::SpriteInfo& info, const std::string& assets, std::string label) {
    Cell c;
    c.label = std::move(label);
    c.image = spin::rasterizeSvg(assets + "/" + info.source, info.width, info.height, &c.error);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the sprite catalogue (or the flags) onto one PNG with the names under the sprites."};
    std::string out;
    std::string assets = SPIN_SHEET_ASSET_DIR;
    bool flags = false;
    app.add_option("out", out, "PNG to write")->required();
    app.add_option("--assets", assets, "asset folder")->capture_default_str();
    app.add_flag("--flags", flags, "draw the country flags instead of the sprites");
    CLI11_PARSE(app, argc, argv);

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
        for (const spin::SpriteInfo& info : list) cells.push_back(rasterize(info, assets, info.name));
        return drawSheet(cells, "Spinshot flags: " + std::to_string(list.size()), 12, 150, 2, out);
    }
    const auto& catalog = spin::art::spriteCatalog();
    for (const spin::SpriteInfo& info : catalog)
        cells.push_back(rasterize(info, assets,
                                  info.name + "\n" + std::to_string(info.width) + "x" + std::to_string(info.height)));
    return drawSheet(cells, "Spinshot sprites: " + std::to_string(catalog.size()), 9, 220, 2, out);
}
