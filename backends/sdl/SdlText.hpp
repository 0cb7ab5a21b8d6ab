#pragma once
// Text for the SDL painter: lays a block out with the engine's rules (engine/ui/TextLayout:
// faces, line breaks, the fit) measured in the faces of SdlFonts, renders the pieces and keeps
// what it rendered for reuse.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/SdlFonts.hpp"
#include "engine/render/DrawList.hpp"

namespace spin {

class Log;

// One rendered piece of a laid-out block, in the block's pixel space (top-left origin): white
// ink with coverage in alpha as a texture of the renderer or, without one, a surface of one
// byte a pixel holding the coverage, for the software painter.
struct TextPiece {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    Color color;
    size_t run = 0;  // the block's run it shows
};

class SdlText {
public:
    // `renderer` null: pieces are kept as surfaces.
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

    // Number of cached rendered pieces and layouts (for the benchmark and tests).
    size_t cachedPieces() const { return pieces_.size(); }
    // Pieces rendered since the start (cache misses): a steady frame adds none.
    size_t renderCount() const { return renders_; }
    // Blocks laid out since the start (cache misses): a label fading in adds none.
    size_t layoutCount() const { return layoutsMade_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    struct CachedLayout {
        std::vector<TextPiece> pieces;
        uint64_t used = 0;
    };
    // `px`: the size `font` is set to (one font serves every size).
    const Cached* render(TTF_Font* font, TextFace face, int px, const std::string& text);
    static void release(Cached& c);

    SDL_Renderer* renderer_;
    Log& log_;
    SdlFonts fonts_;
    std::unordered_map<std::string, Cached> pieces_;
    std::unordered_map<std::string, CachedLayout> layouts_;
    uint64_t frame_ = 1;
    size_t renders_ = 0;
    size_t layoutsMade_ = 0;
};

}  // namespace spin
