#pragma once
// Paints a DrawList on a GPU renderer: the 1080 x 1920 canvas fitted into the renderer's
// output (letterboxed), images as textured triangles with their full placement, fills and
// nine-slices as geometry, text through TextPieces. A sprite's texture is made on first use from
// the asset store's bitmap at the output's scale, which the store then frees: the texture is
// the one copy. It is made again when the output's scale settles on another value.
// The letterbox bars show the scene's background mirrored outwards and darkened.
// Machines without a GPU draw with SoftwarePainter instead: SDL's software triangles break
// large turned sprites up.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/CanvasView.hpp"
#include "engine/render/DrawList.hpp"

namespace spin {

class AssetStore;
class Log;
class TextPieces;

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, AssetStore& assets, Log& log);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears the output and paints the list. Does not present.
    void paint(const DrawList& list);

    CanvasView view() const;

    // Geometry calls issued by the last paint (batches of images, pieces of text).
    int lastBatchCount() const { return batches_; }

private:
    SDL_Texture* texture(Sprite sprite, int& w, int& h);
    void bars(const DrawList& list, const CanvasView& v);
    void image(const DrawCommand& c, const CanvasView& v);
    void text(const DrawCommand& c, const DrawList& list, const CanvasView& v);
    void setClip(bool clipped, const Rect& clip, const CanvasView& v);
    void flush();
    void quad(const Affine& m, const CanvasView& v, const Rect& r, float u0, float v0, float u1, float v1,
              SDL_Color col);

    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float scale = 0.0f;  // the output scale it was drawn for
    };
    SDL_Renderer* renderer_;
    AssetStore& assets_;
    Log& log_;
    std::unique_ptr<TextPieces> text_;
    std::unordered_map<int, Tex> textures_;
    // The batch being gathered: one texture, one clip.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    int texW_ = 0, texH_ = 0;       // pixel size of batchTexture_
    SDL_Texture* white_ = nullptr;  // stands in for plain-colour rectangles
    SDL_Rect clip_{};
    bool clipSet_ = false;
    int batches_ = 0;
    SettledScale spriteScale_;
    float scale_ = 1.0f;  // this frame's sprite scale
};

}  // namespace spin
