#pragma once
// Paints a DrawList in software into 32-bit pixels: the window's own framebuffer on machines
// without a GPU, and the memory canvas of screenshots. pixman does the composing.
//
// Each image is one affine composite straight from the sprite's bitmap, which the asset store
// draws at the output's scale: a sprite shown at its size is copied, a turned or scaled one is
// resampled (bilinear, its edges antialiased by the sampling), so nothing breaks up however
// large or turned it is. Radial fills and turned plain rectangles are triangles; a turned
// nine-slice is laid out upright once and turned as one image. A sprite that looks the same
// at every angle is never turned. Text comes from TextPieces as coverage, tinted as it is laid
// down.
//
// The letterbox bars show the scene's background (the list's first image, when it covers
// the canvas) mirrored outwards from the canvas's edges and darkened; without one, the
// list's background colour, darkened.
//
// A paint spends where pixels change. Into a target that kept the last paint's pixels (a
// window's framebuffer), only the boxes of commands that are new, gone or changed since are
// painted again (ChangedArea.hpp); what stands still (the background, the orbit guide) keeps
// its pixels there. Small sprites shown upright at another size are drawn once at each size
// they are shown at and copied after.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/painter/ChangedArea.hpp"
#include "engine/render/CanvasView.hpp"
#include "engine/render/DrawList.hpp"

union pixman_image;

namespace spin {

class AssetStore;
class Log;
class TextPieces;
struct SpriteBitmap;

// 32-bit pixels to paint into, one native-endian word a pixel: 0xAARRGGBB, premultiplied,
// or 0xXXRRGGBB when `alpha` is false (the top byte is left alone).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // bytes from one row to the next
    bool alpha = true;
    // The pixels are still those of this painter's last paint into this target (a window's
    // framebuffer between presents): only what changed since is painted again.
    bool kept = false;
};

class SoftwarePainter {
public:
    SoftwarePainter(AssetStore& assets, Log& log);
    ~SoftwarePainter();
    SoftwarePainter(const SoftwarePainter&) = delete;
    SoftwarePainter& operator=(const SoftwarePainter&) = delete;

    // Paints the whole target: the canvas fitted into it, and the bars around.
    void paint(const DrawList& list, const PixelTarget& target);
    // The same with the canvas placed by `view` (it may reach beyond the target).
    void paint(const DrawList& list, const PixelTarget& target, const CanvasView& view);

    // Reuse what earlier paints left: the target's pixels where nothing changed, sprites drawn
    // for the size they are shown at. Off, every paint is whole and straight from the sprites:
    // the reference the tests hold it to.
    void setReuse(bool on) { reuse_ = on; }

    // Composites issued by the last paint.
    int lastCompositeCount() const { return composites_; }
    // The boxes of target pixels the last paint painted (the whole target when it painted
    // everything; none when nothing had changed).
    const std::vector<PixelBox>& lastPaintedArea() const { return areas_; }
    // Pieces of text rendered since the start (TextPieces::renderCount).
    size_t textRenderCount() const;

private:
    struct Frame;
    void bars(const DrawList& list, Frame& f);
    void image(const DrawCommand& c, Frame& f);
    void nine(const DrawCommand& c, const SpriteBitmap& b, const Affine& toPx, Frame& f);
    void nineParts(const DrawCommand& c, const SpriteBitmap& b, const SpriteInfo& info, const Affine& toPx,
                   Frame& f, Color tint);
    // The pixels per unit a label is rendered at this frame; 0: not drawn.
    float textScale(const DrawCommand& c, const DrawList& list, const Frame& f);
    void text(const DrawCommand& c, const DrawList& list, float ppu, Frame& f);
    PixelBox clipBox(const DrawCommand& c, const Frame& f) const;
    void setClip(const DrawCommand& c, Frame& f);
    // Paints the list's commands [from, to) (after `background`, when given) where they meet
    // f.area.
    void layDown(const DrawList& list, size_t from, size_t to, Frame& f, union pixman_image* background);
    // Everything that decides the command's pixels, and where they may fall.
    CommandLook look(const DrawList& list, size_t index, Frame& f);
    // The command's sprite as drawn for this frame; nullptr when it cannot be drawn.
    const SpriteBitmap* bitmapFor(const DrawCommand& c, const Frame& f);
    union pixman_image* layFlat(const DrawCommand& c, const SpriteBitmap& b, int w, int h);
    // A small sprite shown upright at another size than its bitmap's (a particle growing or
    // fading, a button drawn at 0.92): the bitmap drawn once at that size in whole pixels, then
    // copied; nullptr for anything else.
    const SpriteBitmap* shownSize(const DrawCommand& c, const SpriteBitmap& b, const Affine& toPx);

    void followShownSizes(const DrawList& list, const DrawCommand* backdrop, float spriteScale);

    AssetStore& assets_;
    Log& log_;
    std::unique_ptr<TextPieces> text_;
    // Turned nine-slices laid out upright, by sprite and pixel size; dropped when unused.
    struct Upright {
        union pixman_image* image = nullptr;
        const uint32_t* from = nullptr;  // the bitmap's pixels it was laid out from
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Upright> uprights_;
    // Small sprites at the sizes they were shown at, by sprite and size; dropped when unused.
    struct Sized {
        std::unique_ptr<SpriteBitmap> bitmap;
        const uint32_t* from = nullptr;  // the bitmap's pixels it was drawn from
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Sized> sized_;
    static constexpr int kShownSmall = 200;
    // Large sprites that one upright command alone shows, the scene's background and mostly
    // clear pictures (a scaled guide ring), are drawn at the size they are shown at, so that
    // they are copied rather than resampled. A new size is followed once it has held for a
    // moment (the background's at once); a sprite once shown twice, sliced or turned is no
    // longer followed: it keeps the pixels it has until the sprite scale changes, then
    // keeps to the sprite scale.
    struct ShownSize {
        int w = 0, h = 0;
        float scale = 0.0f;  // the sprite scale w x h was chosen at
        int pendingW = 0, pendingH = 0, frames = 0;
        bool shared = false;
    };
    static constexpr int kShownAtSizeArea = 256 * 256;
    static constexpr int kShownSettleFrames = 12;
    std::unordered_map<int, ShownSize> shown_;
    std::unordered_map<int, int> uses_;  // this frame's commands by sprite
    // How many frames each label scaled away from its rest size has kept its scale, by its
    // text and box.
    struct TextMotion {
        float scale = 1.0f;
        int frames = 0;
        int64_t frame = -2;  // the last frame it was drawn in
    };
    static constexpr int kTextStillFrames = 6;
    std::unordered_map<std::string, TextMotion> textMotion_;
    uint64_t frame_ = 0;
    // The last paint: its commands' looks, the labels' scales, the boxes it painted, and what
    // held for all of it (the target, the view, the background).
    std::vector<CommandLook> looks_;
    std::vector<float> textScales_;
    std::vector<PixelBox> areas_;
    uint64_t lastWhole_ = 0;
    bool reuse_ = true;
    SettledScale spriteScale_;
    int composites_ = 0;
};

}  // namespace spin
