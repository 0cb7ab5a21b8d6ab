/*
 * Opens fonts on demand, keeps them by face and weight, and measures text with them. font() is the
 * one way to a face: it resizes a cached font or opens the file, and turns to the fallback face
 * when that fails. The Metrics methods call it before each measurement, because the size and
 * script are state on a shared font that another call may have changed. Without a running SDL_ttf,
 * font() returns null and the measures come out as zero.
 */
#include "backends/sdl/SdlFonts.hpp"

#include <SDL_ttf.h>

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

}  // namespace

SdlFonts::SdlFonts(Log& log) : log_(log) {
    if (TTF_Init() != 0)
        log_.error(std::string("text: SDL_ttf would not start: ") + TTF_GetError());
    else
        ready_ = true;
}

SdlFonts::~SdlFonts() {
    // Fonts must be closed while SDL_ttf still runs, hence before TTF_Quit().
    for (auto& [k, open] : fonts_)
        if (open.font) TTF_CloseFont(open.font);
    if (ready_) TTF_Quit();
}

// The tags are ISO 15924 script codes; Zyyy stands for characters common to several scripts.
const char* SdlFonts::scriptOf(TextFace f) {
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

TTF_Font* SdlFonts::font(TextFace face, bool bold, int px, const std::string& language) {
    if (!ready_) return nullptr;
    const bool ja = language == "ja";
    // Gives the Japanese face a key of its own; otherwise a change of language would get whichever
    // CJK face was opened first.
    const int faceId = face == TextFace::Cjk && ja ? 10 : static_cast<int>(face);
    const Key key{faceId, bold};
    // At 40 pixels Thai opens at 44. The fallback calls below pass the unscaled px, so a face
    // standing in for Thai is not enlarged.
    const int openPx = face == TextFace::Thai ? static_cast<int>(std::lround(px * kThaiScale)) : px;
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        Open& open = it->second;
        // A null entry records an earlier failure, so the file is not tried again. The recursion
        // goes one level at most, since the fallback face itself returns null.
        if (!open.font)
            return face != TextFace::Fallback ? font(TextFace::Fallback, bold, px, language) : nullptr;
        // The recorded size changes only when the resize succeeds, so a failed one is tried again
        // at the next call.
        if (open.px != openPx && TTF_SetFontSize(open.font, openPx) == 0) open.px = openPx;
        return open.font;
    }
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
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), openPx, index);
    fonts_[key] = {f, openPx};
    if (!f) {
        // Failures are kept by file as well as by key because the Japanese and Chinese faces share
        // one collection: two keys can fail on the same file, which is logged once.
        if (!failed_[file]) {
            failed_[file] = true;
            log_.error("text: cannot open the font " + file + ": " + TTF_GetError());
        }
        return face != TextFace::Fallback ? font(TextFace::Fallback, bold, px, language) : nullptr;
    }
    TTF_SetFontScriptName(f, scriptOf(face));
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

bool SdlFonts::Metrics::provides(TextFace face, bool bold, int px, char32_t cp) {
    // This may be the fallback font, in which case the answer is about the font that will really
    // draw.
    TTF_Font* f = fonts_.font(face, bold, px, language_);
    return f && TTF_GlyphIsProvided32(f, cp);
}

int SdlFonts::Metrics::width(TextFace face, bool bold, int px, std::string_view text) {
    TTF_Font* f = fonts_.font(face, bold, px, language_);
    if (!f || text.empty()) return 0;
    // A face that stands in for another shapes as its own script.
    TTF_SetFontScriptName(f, scriptOf(face));
    int w = 0, h = 0;
    // The copy supplies the terminating zero that SDL_ttf needs and a string_view may lack.
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return w;
}

FontMeasures SdlFonts::Metrics::measures(TextFace face, bool bold, int px) {
    TTF_Font* f = fonts_.font(face, bold, px, language_);
    if (!f) return {};
    // SDL_ttf gives the descent as a negative number below the baseline; negated, -8 becomes a
    // depth of 8.
    return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
}

}  // namespace spin
