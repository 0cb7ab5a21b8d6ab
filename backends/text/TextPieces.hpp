#pragma once
// Text for the painters: lays a block out with the engine's rules (engine/ui/TextLayout: faces,
// line breaks, the fit) measured in FontFaces, renders the pieces as coverage and keeps what it
// rendered for reuse. A painter that draws through a GPU gives an uploader, and each piece
// then also carries the texture made from its coverage.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/text/FontFaces.hpp"
#include "engine/render/DrawList.hpp"

namespace spin {

class Log;

// One rendered piece of a laid-out block, in the block's pixel space (top-left origin): white
// ink whose coverage is `coverage` (and `texture`, when the painter uploads).
struct TextPiece {
    const Coverage* coverage = nullptr;
    void* texture = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    Color color;
    size_t run = 0;  // the block's run it shows
};

// Makes a texture of a piece's coverage, and frees one.
struct TextureUploader {
    std::function<void*(const Coverage&)> upload;
    std::function<void(void*)> release;
};

class TextPieces {
public:
    explicit TextPieces(Log& log, TextureUploader uploader = {});
    ~TextPieces();
    TextPieces(const TextPieces&) = delete;
    TextPieces& operator=(const TextPieces&) = delete;

    // Lays out `text` inside a box of boxW x boxH pixels with sizes scaled by `pixelsPerUnit`,
    // and renders the pieces (cached). Piece positions are in pixels from the box's top-left.
    const std::vector<TextPiece>& layout(const DrawText& text, float boxW, float boxH, float pixelsPerUnit,
                                         const std::string& language);
    // Drops cached renderings not used for a while; call once a frame.
    void endFrame();

    FontFaces& faces() { return faces_; }
    // Number of cached rendered pieces (for the benchmark and tests).
    size_t cachedPieces() const { return pieces_.size(); }
    // Pieces rendered since the start (cache misses): a steady frame adds none.
    size_t renderCount() const { return renders_; }
    // Blocks laid out since the start (cache misses): a label fading in adds none.
    size_t layoutCount() const { return layoutsMade_; }

private:
    struct Cached {
        Coverage coverage;
        void* texture = nullptr;
        uint64_t used = 0;
    };
    struct CachedLayout {
        std::vector<TextPiece> pieces;
        uint64_t used = 0;
    };
    const Cached* render(TextFace face, bool bold, int px, const std::string& language,
                         const std::string& text);
    void release(Cached& c);

    TextureUploader uploader_;
    FontFaces faces_;
    // Pieces live in nodes of their own, so the layouts' pointers to them stay valid.
    std::unordered_map<std::string, std::unique_ptr<Cached>> pieces_;
    std::unordered_map<std::string, CachedLayout> layouts_;
    uint64_t frame_ = 1;
    size_t renders_ = 0;
    size_t layoutsMade_ = 0;
};

}  // namespace spin
