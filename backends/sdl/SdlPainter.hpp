#pragma once
// Paints a DrawList on any SDL_Renderer: the 1080 x 1920 canvas fitted into the renderer's
// output (letterboxed), images as textured triangles with their full placement, fills and
// nine-slices as geometry, text through SdlText. Textures are made on first use from the
// asset store's pixels and kept for the painter's life (they belong to its renderer).
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace spin {

class AssetStore;
class Log;
class SdlText;

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, AssetStore& assets, Log& log);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears the output and paints the list. Does not present.
    void paint(const DrawList& list);

    // Where the canvas lies in the output: pixels per canvas unit and the top-left corner.
    struct View {
        float scale = 1.0f;
        float x = 0.0f, y = 0.0f;
        int outputW = 0, outputH = 0;
        // Canvas units to output pixels and back.
        SDL_FPoint toPixels(Vec2 canvas) const { return {x + (canvas.x + 540.0f) * scale, y + (960.0f - canvas.y) * scale}; }
        Vec2 toCanvas(float px, float py) const { return {(px - x) / scale - 540.0f, 960.0f - (py - y) / scale}; }
    };
    static View viewFor(int outputW, int outputH);
    View view() const;

    // Geometry calls issued by the last paint (batches of images, pieces of text).
    int lastBatchCount() const { return batches_; }

private:
    SDL_Texture* texture(Sprite sprite, int& w, int& h);
    void image(const DrawCommand& c, const View& v);
    void text(const DrawCommand& c, const DrawList& list, const View& v);
    void setClip(bool clipped, const Rect& clip, const View& v);
    void flush();
    void quad(const Affine& m, const View& v, const Rect& r, float u0, float v0, float u1, float v1, SDL_Color col);

    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    SDL_Renderer* renderer_;
    AssetStore& assets_;
    Log& log_;
    std::unique_ptr<SdlText> text_;
    std::unordered_map<int, Tex> textures_;
    // The batch being gathered: one texture, one clip.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    int texW_ = 0, texH_ = 0;  // pixel size of batchTexture_
    SDL_Texture* white_ = nullptr;  // stands in for plain-colour rectangles
    SDL_Rect clip_{};
    bool clipSet_ = false;
    int batches_ = 0;
};

}  // namespace spin
