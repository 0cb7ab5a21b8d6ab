#pragma once
// The faces text is drawn with, opened through SDL_ttf (HarfBuzz shapes them) and kept open:
// one open face for each font, set to the pixel size asked for at each call (a face of a CJK
// collection holds close to a megabyte of tables; one a size would add up). Debian's fonts:
//
//   Latin      Noto Sans              English, Vietnamese, Indonesian
//   Thai       Noto Sans Thai         Thai, 10% larger than asked (its letters are small)
//   Cjk        Noto Sans CJK          Han and kana: the Japanese face when the interface
//                                     language is "ja", the simplified Chinese one otherwise
//   Fallback   DejaVu Sans            anything the others lack
//
// Measuring needs no renderer or display, so the fit test measures with the painter's own
// faces (metrics()); this header leaves SDL_ttf's out for it.
#include <map>
#include <string>

#include "engine/ui/TextLayout.hpp"

typedef struct _TTF_Font TTF_Font;

namespace spin {

class Log;

class SdlFonts {
public:
    explicit SdlFonts(Log& log);
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    bool ready() const { return ready_; }
    // The face set to that size, set up for its script; a face that will not open is logged
    // once and stands in for by the fallback face (nullptr when even that fails). The size
    // holds until the next call: ask again before each use.
    TTF_Font* font(TextFace face, bool bold, int px, const std::string& language);

    // The measures of these faces for one interface language.
    class Metrics final : public TextMetrics {
    public:
        Metrics(SdlFonts& fonts, std::string language) : fonts_(fonts), language_(std::move(language)) {}
        bool provides(TextFace face, bool bold, int px, char32_t cp) override;
        int width(TextFace face, bool bold, int px, std::string_view text) override;
        FontMeasures measures(TextFace face, bool bold, int px) override;

    private:
        SdlFonts& fonts_;
        std::string language_;
    };
    Metrics metrics(const std::string& language) { return Metrics(*this, language); }

    // The script name HarfBuzz shapes a face's text as.
    static const char* scriptOf(TextFace face);

private:
    struct Key {
        int face;
        bool bold;
        auto operator<=>(const Key&) const = default;
    };
    struct Open {
        TTF_Font* font = nullptr;  // nullptr: would not open; the fallback stands in
        int px = 0;                // the size it is set to
    };
    Log& log_;
    bool ready_ = false;
    std::map<Key, Open> fonts_;
    std::map<std::string, bool> failed_;
};

}  // namespace spin
