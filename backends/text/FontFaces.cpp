/*
 * Opens font files on demand, shapes text with HarfBuzz and renders it with FreeType into one
 * 8-bit coverage bitmap. Measuring and rendering both go through open() and then shape(), so a
 * measured width matches the rendered one. All sizes of a face share one opened font, which open()
 * sets to the size asked for, and all shaping shares one HarfBuzz buffer. An Open pointer is
 * therefore good for its size only until the same face is opened at another.
 */
#include "backends/text/FontFaces.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"

namespace spin {

namespace {

constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Face order inside the CJK collections.
constexpr int kCjkJapanese = 0;
constexpr int kCjkSimplifiedChinese = 2;
// Thai letters stand about as high as Latin lower case: set a little larger, Thai text reads
// as large as the words around it in the other languages.
constexpr float kThaiScale = 1.1f;
// Hinted lightly: vertical stems snap to the pixel grid, widths keep the design's spacing.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// 26.6 fixed point to whole pixels.
int floor26(FT_Pos v) { return static_cast<int>(v >> 6); }
// Adding 63 before the shift rounds up, below zero too: 65 gives 2, 64 gives 1 and -70 gives -1.
int ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
hb_buffer_t* buf(void* p) { return static_cast<hb_buffer_t*>(p); }

}  // namespace

// One opened font, seen by FreeType and HarfBuzz through the same FT_Face.
struct FontFaces::Open {
    FT_Face face = nullptr;  // null: would not open; the fallback stands in
    hb_font_t* hb = nullptr;
    int px = 0;  // the size it is set to
    FontMeasures measures;
    int height = 0;  // of a rendered line: ascent to the lowest descent

    ~Open() {
        // The HarfBuzz font holds its own reference to the face, so both must be released for the
        // face to go.
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
    void setSize(int size) {
        if (px == size) return;
        // With no resolution given FreeType assumes 72 dpi, where a point is a pixel, so size is
        // in pixels.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0);
        // HarfBuzz keeps its own scale; without this call it would go on shaping at the previous
        // size.
        hb_ft_font_changed(hb);
        px = size;
        const FT_Fixed scale = face->size->metrics.y_scale;
        measures.ascent = ceil26(FT_MulFix(face->ascender, scale));
        // The descender is normally negative, so rounding up and then negating shortens it: -4.3
        // pixels becomes a descent of 4.
        const int descent = ceil26(FT_MulFix(face->descender, scale));
        measures.descent = -descent;
        measures.lineSkip = ceil26(FT_MulFix(face->height, scale));
        height = ceil26(FT_MulFix(face->ascender - face->descender, scale));
    }
};

FontFaces::FontFaces(Log& log) : log_(log) {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
        log_.error("text: FreeType would not start; labels are not drawn");
        // library_ stays null, which makes open() return null: widths are then 0 and rendered
        // pieces empty.
        return;
    }
    library_ = l;
    buffer_ = hb_buffer_create();
}

FontFaces::~FontFaces() {
    // Faces go first: closing the library destroys any that are left, and releasing them
    // afterwards would touch freed memory.
    faces_.clear();
    if (buffer_) hb_buffer_destroy(buf(buffer_));
    if (library_) FT_Done_FreeType(lib(library_));
}

const char* FontFaces::scriptOf(TextFace f) {
    switch (f) {
        case TextFace::Latin:
            return "Latn";
        case TextFace::Thai:
            return "Thai";
        case TextFace::Cjk:
            return "Hani";
        case TextFace::Fallback:
            return "Zyyy";
    }
    return "Zyyy";
}

// Returns the face set to the size wanted, the fallback if its file will not open, or null if that
// fails as well. Thai is enlarged here, so callers pass the nominal size: 24 opens at 26.
FontFaces::Open* FontFaces::open(TextFace face, bool bold, int px, const std::string& language) {
    if (!library_) return nullptr;
    const bool ja = language == "ja";
    // Japanese needs its own slot, since it uses another face of the same collection than the
    // other languages do.
    const int faceId = face == TextFace::Cjk && ja ? 10 : static_cast<int>(face);
    const int openPx =
        std::max(1, face == TextFace::Thai ? static_cast<int>(std::lround(px * kThaiScale)) : px);
    auto& slot = faces_[{faceId, bold}];
    // A slot is kept even when opening fails, so the file is not tried again on each call.
    if (!slot) {
        slot = std::make_unique<Open>();
        std::string file;
        long index = 0;
        switch (face) {
            case TextFace::Latin:
                file = std::string(kNotoDir) + (bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf");
                break;
            case TextFace::Thai:
                file = std::string(kNotoDir) + (bold ? "NotoSansThai-Bold.ttf" : "NotoSansThai-Regular.ttf");
                break;
            case TextFace::Cjk:
                file = bold ? kCjkBold : kCjkRegular;
                index = ja ? kCjkJapanese : kCjkSimplifiedChinese;
                break;
            case TextFace::Fallback:
                file = bold ? kDejaVuBold : kDejaVuRegular;
                break;
        }
        FT_Face f = nullptr;
        if (FT_New_Face(lib(library_), file.c_str(), index, &f) != 0 || !FT_IS_SCALABLE(f)) {
            if (f) FT_Done_Face(f);
            // Keyed by file, so a CJK collection missing for both Japanese and Chinese is logged
            // once.
            if (!failed_[file]) {
                failed_[file] = true;
                log_.error("text: cannot open the font " + file);
            }
        } else {
            slot->face = f;
            slot->hb = hb_ft_font_create_referenced(f);
            // The same flags are used to load glyphs below, so that advances and ink come from the
            // same hinting.
            hb_ft_font_set_load_flags(slot->hb, kLoadFlags);
        }
    }
    // The fallback gets the nominal px, without the Thai enlargement. Asking for it only from
    // other faces ends the recursion.
    if (!slot->face)
        return face != TextFace::Fallback ? open(TextFace::Fallback, bold, px, language) : nullptr;
    slot->setSize(openPx);
    return slot.get();
}

// Turns text into glyphs with whole-pixel pen positions, and finds the extent of their ink. The
// results are copied out, as the next call resets the buffer.
FontFaces::Shaped FontFaces::shape(Open& o, TextFace as, std::string_view text) {
    hb_buffer_t* b = buf(buffer_);
    hb_buffer_reset(b);
    hb_buffer_add_utf8(b, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    // A face that stands in for another shapes as its own script.
    hb_buffer_set_script(b, hb_script_from_string(scriptOf(as), -1));
    hb_shape(o.hb, b, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
    Shaped s;
    s.glyphs.reserve(n);
    s.penX.reserve(n);
    s.penY.reserve(n);
    FT_Pos x = 0;
    for (unsigned i = 0; i < n; ++i) {
        Glyph g;
        // After shaping, codepoint holds a glyph index, no longer a character.
        g.index = info[i].codepoint;
        if (FT_Load_Glyph(o.face, g.index, kLoadFlags) == 0) {
            const FT_Glyph_Metrics& m = o.face->glyph->metrics;
            g.left = floor26(m.horiBearingX);
            // Left edge rounds down and right edge up, so the box holds all the ink: bearing 83
            // and width 500 give left 1, width 9.
            g.width = ceil26(m.horiBearingX + m.width) - g.left;
        }
        // The sum stays in 26.6 and only each pen is rounded, so fractions do not pile up:
        // advances of 672 put pens at 0, 10 and 21.
        const int pen = floor26(x + pos[i].x_offset);
        s.glyphs.push_back(g);
        s.penX.push_back(pen);
        const FT_Pos ascent = static_cast<FT_Pos>(o.measures.ascent) * 64;
        // Works out as the offset rounded up, positive being upwards: ascent 20 and offset 100
        // give 20 - 18 = 2.
        s.penY.push_back(o.measures.ascent - floor26(ascent - pos[i].y_offset));
        if (g.width > 0) {
            s.minX = std::min(s.minX, pen + g.left);
            s.maxX = std::max(s.maxX, pen + g.left + g.width);
        }
        x += pos[i].x_advance;
    }
    // Trailing spaces count: a run that ends in one is as wide as its advance.
    s.maxX = std::max(s.maxX, floor26(x));
    return s;
}

bool FontFaces::Metrics::provides(TextFace face, bool bold, int px, char32_t cp) {
    Open* o = faces_.open(face, bold, px, language_);
    // Glyph 0 means the character is missing. If the fallback stands in, the answer is about the
    // fallback's characters.
    return o && FT_Get_Char_Index(o->face, cp) != 0;
}

int FontFaces::Metrics::width(TextFace face, bool bold, int px, std::string_view text) {
    Open* o = faces_.open(face, bold, px, language_);
    if (!o || text.empty()) return 0;
    const Shaped s = faces_.shape(*o, face, text);
    return s.maxX - s.minX;
}

FontMeasures FontFaces::Metrics::measures(TextFace face, bool bold, int px) {
    Open* o = faces_.open(face, bold, px, language_);
    return o ? o->measures : FontMeasures{};
}

// Works in two passes: the first renders each glyph and learns how tall the piece must be, the
// second lays the ink into it.
Coverage FontFaces::render(TextFace face, bool bold, int px, const std::string& language,
                           std::string_view text) {
    Coverage out;
    Open* o = open(face, bold, px, language);
    if (!o || text.empty()) return out;
    const Shaped s = shape(*o, face, text);
    struct Ink {
        int x = 0, top = 0, width = 0, rows = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Ink> inks;
    inks.reserve(s.glyphs.size());
    int above = o->measures.ascent, below = o->height - o->measures.ascent;
    for (size_t i = 0; i < s.glyphs.size(); ++i) {
        if (s.glyphs[i].width <= 0) continue;
        if (FT_Load_Glyph(o->face, s.glyphs[i].index, kLoadFlags) != 0) continue;
        FT_GlyphSlot slot = o->face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = slot->bitmap;
        Ink ink{s.penX[i] - s.minX + slot->bitmap_left, slot->bitmap_top + s.penY[i],
                static_cast<int>(bm.width), static_cast<int>(bm.rows)};
        // The ink is copied because the next glyph loaded reuses the face's one slot.
        ink.bytes.resize(static_cast<size_t>(ink.width) * ink.rows);
        for (int row = 0; row < ink.rows; ++row)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, ink.width,
                        ink.bytes.data() + static_cast<size_t>(row) * ink.width);
        // Marks may reach past the face's ascent or descent: the piece grows to hold them.
        above = std::max(above, ink.top);
        below = std::max(below, ink.rows - ink.top);
        inks.push_back(std::move(ink));
    }
    out.width = s.maxX - s.minX;
    out.ascent = above;
    out.height = above + below;
    if (out.width <= 0 || out.height <= 0) return out;
    // Rows are padded to a multiple of four bytes: width 13 gives stride 16.
    out.stride = (out.width + 3) & ~3;
    out.bytes.assign(static_cast<size_t>(out.stride) * out.height, 0);
    for (const Ink& ink : inks) {
        // Tops are measured up from the baseline, rows down from the piece's top: ascent 21 and
        // top 15 start at row 6.
        const int y0 = out.ascent - ink.top;
        for (int row = 0; row < ink.rows; ++row) {
            const int y = y0 + row;
            if (y < 0 || y >= out.height) continue;
            const uint8_t* src = ink.bytes.data() + static_cast<size_t>(row) * ink.width;
            uint8_t* dst = out.bytes.data() + static_cast<size_t>(y) * out.stride;
            for (int col = 0; col < ink.width; ++col) {
                const int x = ink.x + col;
                // The width came from rounded metrics, not from the bitmaps, so a column that
                // falls outside is dropped.
                if (x < 0 || x >= out.width) continue;
                // Ink where glyphs overlap (marks over letters) is the union of both.
                const int a = src[col], d = dst[x];
                // Two halves of 128 give 256 - 64 = 192; the result cannot pass 255.
                dst[x] = static_cast<uint8_t>(a + d - a * d / 255);
            }
        }
    }
    return out;
}

}  // namespace spin
