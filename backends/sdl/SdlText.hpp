#pragma once
// Text for the SDL painter: picks a face per stretch of text by its script, shapes it with
// HarfBuzz (through SDL_ttf), breaks it into lines and keeps what it rendered for reuse.
//
// Faces (Debian's fonts): Noto Sans for Latin, Vietnamese and Indonesian; Noto Sans Thai for
// Thai; Noto Sans CJK for Han and kana, the Japanese face when the language is "ja" and the
// simplified Chinese one otherwise; DejaVu Sans for anything the others lack.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace spin {

class Log;

enum class TextFace { Latin, Thai, Cjk, Fallback };

// One rendered piece of a laid-out block, in the block's pixel space (top-left origin).
struct TextPiece {
    SDL_Texture* texture = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    Color color;
};

class SdlText {
public:
    SdlText(SDL_Renderer* renderer, Log& log);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Lays out `text` inside a box of boxW x boxH pixels with sizes scaled by `pixelsPerUnit`,
    // and renders the pieces (cached). Piece positions are in pixels from the box's top-left.
    const std::vector<TextPiece>& layout(const DrawText& text, float boxW, float boxH, float pixelsPerUnit,
                                         const std::string& language);
    // Drops cached renderings not used for a while; call once a frame.
    void endFrame();

    // Which face a code point is drawn with (Latin for the neutral ones).
    static TextFace faceFor(char32_t cp);
    // Number of cached rendered pieces and layouts (for the benchmark and tests).
    size_t cachedPieces() const { return pieces_.size(); }

private:
    struct FontKey {
        int face;
        bool bold;
        int px;
        auto operator<=>(const FontKey&) const = default;
    };
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    struct CachedLayout {
        std::vector<TextPiece> pieces;
        uint64_t used = 0;
    };
    TTF_Font* font(TextFace face, bool bold, int px, const std::string& language);
    const Cached* render(TTF_Font* font, TextFace face, const std::string& text);

    SDL_Renderer* renderer_;
    Log& log_;
    bool ready_ = false;
    std::map<FontKey, TTF_Font*> fonts_;
    std::map<std::string, bool> failedFaces_;
    std::unordered_map<std::string, Cached> pieces_;
    std::unordered_map<std::string, CachedLayout> layouts_;
    uint64_t frame_ = 1;
};

}  // namespace spin
