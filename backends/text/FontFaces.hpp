#pragma once
// The faces text is drawn with, opened through FreeType, shaped by HarfBuzz and kept open: one
// open face for each font, set to the pixel size asked for at each call (a face of a CJK
// collection holds close to a megabyte of tables; one a size would add up). Debian's fonts:
//
//   Latin      Noto Sans              English, Vietnamese, Indonesian
//   Thai       Noto Sans Thai         Thai, 10% larger than asked (its letters are small)
//   Cjk        Noto Sans CJK          Han and kana: the Japanese face when the interface
//                                     language is "ja", the simplified Chinese one otherwise
//   Fallback   DejaVu Sans            anything the others lack
//
// Every painter and the fit test measure and draw with these faces, so what a test measures is
// what a player sees, in a window, headless and in the browser alike. No display is needed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextLayout.hpp"

namespace spin {

class Log;

// One byte of ink coverage a pixel, rows `stride` bytes apart (a multiple of 4, as pixman
// wants), the baseline `ascent` rows from the top: the face's ascent, or more where a stack of
// marks reaches above it.
struct Coverage {
    int width = 0;
    int height = 0;
    int stride = 0;
    int ascent = 0;
    std::vector<uint8_t> bytes;
};

class FontFaces {
public:
    explicit FontFaces(Log& log);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    bool ready() const { return library_ != nullptr; }

    // The measures of these faces for one interface language.
    class Metrics final : public TextMetrics {
    public:
        Metrics(FontFaces& faces, std::string language) : faces_(faces), language_(std::move(language)) {}
        bool provides(TextFace face, bool bold, int px, char32_t cp) override;
        int width(TextFace face, bool bold, int px, std::string_view text) override;
        FontMeasures measures(TextFace face, bool bold, int px) override;

    private:
        FontFaces& faces_;
        std::string language_;
    };
    Metrics metrics(const std::string& language) { return Metrics(*this, language); }

    // The text shaped in the face (or the face standing in for it) and drawn as coverage; an
    // empty coverage when no face opens.
    Coverage render(TextFace face, bool bold, int px, const std::string& language, std::string_view text);

    // The script name HarfBuzz shapes a face's text as.
    static const char* scriptOf(TextFace face);

private:
    struct Open;
    struct Glyph {
        unsigned index = 0;
        int left = 0;   // ink's left edge in pixels from the pen's start
        int width = 0;  // ink width in pixels
    };
    struct Shaped {
        std::vector<Glyph> glyphs;
        std::vector<int> penX;  // each glyph's pen position, in pixels, from the run's start
        std::vector<int> penY;  // and its rise above the baseline (marks placed by the font)
        int minX = 0, maxX = 0;
    };
    // The face set to that size (shaping as `as`'s script), or the fallback standing in for
    // it; null when even that will not open. The size holds until the next call.
    Open* open(TextFace face, bool bold, int px, const std::string& language);
    Shaped shape(Open& o, TextFace as, std::string_view text);

    Log& log_;
    void* library_ = nullptr;  // FT_Library
    void* buffer_ = nullptr;   // hb_buffer_t, reused by every shaping
    std::map<std::pair<int, bool>, std::unique_ptr<Open>> faces_;
    std::map<std::string, bool> failed_;
};

}  // namespace spin
