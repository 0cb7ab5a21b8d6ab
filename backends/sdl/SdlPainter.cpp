/*
 * Paints a frame's draw list with SDL's renderer, turning images and text into textured rectangles
 * in command order. paint() fixes the view and sprite scale, fills the letterbox bars and the
 * canvas, then sends each command to image() or text(), which both end in quad() except for radial
 * fills. Upright rectangles are drawn at once, while turned ones and radial fans queue as
 * triangles that share batchTexture_. The queue holds neither its texture nor its clip, so flush()
 * must run before either changes and before anything is drawn directly, or the order on screen
 * would break.
 */
#include "backends/sdl/SdlPainter.hpp"

#include <algorithm>
#include <cmath>

#include "backends/text/TextPieces.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/render/Backdrop.hpp"
#include "engine/render/RadialFill.hpp"
#include "platform/Log.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

namespace {

// How bright the letterbox bars show the background.
constexpr float kBarBrightness = 0.45f;

SDL_Color toSdl(Color c) {
    // Clamped first, since a value outside 0..1 would wrap in eight bits; 0.5 becomes 128.
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_FPoint point(Vec2 p) { return {p.x, p.y}; }

// A piece of text as a texture: white ink, its coverage in alpha.
TextureUploader textUploader(SDL_Renderer* renderer, Log& log) {
    return {[renderer, &log](const Coverage& c) -> void* {
                SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STATIC, c.width, c.height);
                if (!t) {
                    log.error(std::string("painter: cannot make a texture of text: ") + SDL_GetError());
                    return nullptr;
                }
                // The rows are repacked without the source's stride, so the pitch given below is
                // just four bytes a pixel. A coverage of 0x80 becomes 0x80ffffff, which the vertex
                // or modulation colour then tints.
                std::vector<Uint32> argb(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        argb[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)] =
                            Uint32{c.bytes[static_cast<size_t>(y) * static_cast<size_t>(c.stride) +
                                           static_cast<size_t>(x)]}
                                << 24 |
                            0x00ffffffu;
                SDL_UpdateTexture(t, nullptr, argb.data(), c.width * 4);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                return t;
            },
            [](void* t) { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); }};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, AssetStore& assets, Log& log)
    : renderer_(renderer),
      assets_(assets),
      log_(log),
      text_(std::make_unique<TextPieces>(log, textUploader(renderer, log))) {
    // A single white pixel that takes on any colour by modulation. All its bytes are equal, so the
    // channel order does not matter.
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 px = 0xffffffffu;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
}

SdlPainter::~SdlPainter() {
    // SDL destroys a renderer's textures along with it, so the painter has to be destroyed before
    // the renderer it was given.
    text_.reset();
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

CanvasView SdlPainter::view() const {
    // Asks for the output in pixels, not the window's size, which can be smaller on a high-density
    // display.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return CanvasView::fit(w, h);
}

SDL_Texture* SdlPainter::texture(Sprite sprite, int& w, int& h) {
    auto it = textures_.find(sprite.id);
    // A sprite has one texture, remade when the scale changes. The scale changes only at the start
    // of paint(), when the queue is empty, so no waiting triangles refer to the texture destroyed
    // here.
    if (it == textures_.end() || it->second.scale != scale_) {
        if (it != textures_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
        Tex t;
        t.scale = scale_;
        if (const SpriteBitmap* b = assets_.spriteBitmap(sprite, scale_); b && b->image.width > 0) {
            // Textures blend straight alpha; the store's premultiplied pixels go once.
            const RgbaImage px = toRgba(b->image);
            // Comes after the conversion because b points into the store; only px is read from
            // here on.
            assets_.releaseBitmap(sprite);
            t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          px.width, px.height);
            if (t.texture) {
                SDL_UpdateTexture(t.texture, nullptr, px.pixels.data(), px.width * 4);
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
                t.w = px.width;
                t.h = px.height;
            } else {
                log_.error(std::string("painter: cannot make a texture: ") + SDL_GetError());
            }
        }
        // A failure is kept as well, with a null texture and zero size, so the sprite is not tried
        // again until the scale changes.
        it = textures_.insert_or_assign(sprite.id, t).first;
    }
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
}

void SdlPainter::flush() {
    if (indices_.empty()) return;
    // Vertex colours carry the tint; a texture's own modulation is left from rectangle copies.
    if (batchTexture_) {
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // One call draws the whole queue, in the order in which it was filled.
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

void SdlPainter::setClip(bool clipped, const Rect& clip, const CanvasView& v) {
    // Everything is kept inside the canvas, so nothing spills into the letterbox bars.
    Rect area{-540.0f, -960.0f, 1080.0f, 1920.0f};
    if (clipped) {
        // Intersects the two rectangles: a clip from x 400 to 800 ends at the canvas edge, 540,
        // leaving a width of 140. Rectangles that do not meet give a size of zero, never a
        // negative one.
        const float x0 = std::max(area.x, clip.x), y0 = std::max(area.y, clip.y);
        const float x1 = std::min(area.x + area.w, clip.x + clip.w),
                    y1 = std::min(area.y + area.h, clip.y + clip.h);
        area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // Canvas y points up and pixel y down, so the top left corner comes from the largest y.
    const Vec2 tl = v.toPixels({area.x, area.y + area.h});
    const Vec2 br = v.toPixels({area.x + area.w, area.y});
    SDL_Rect r{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)), 0, 0};
    // Rounds outwards so that partly covered pixels stay visible: edges at 10.3 and 20.2 give x 10
    // and width 11.
    r.w = std::max(0, static_cast<int>(std::ceil(br.x)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(br.y)) - r.y);
    // An unchanged clip leaves the queue alone, so that neighbouring commands can share a batch.
    if (clipSet_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
    flush();
    clip_ = r;
    clipSet_ = true;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

// Draws the local rectangle r through m, with u and v as fractions of the current texture. The
// caller sets batchTexture_, texW_ and texH_ first.
void SdlPainter::quad(const Affine& m, const CanvasView& v, const Rect& r, float u0, float v0, float u1,
                      float v1, SDL_Color col) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    // Turned, skewed or mirrored placements fail this test and become triangles, as the copy below
    // has no way to flip or turn.
    if (std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f && m.a > 0.0f && m.d > 0.0f) {
        // Upright rectangles go through the renderer's rectangle calls: the software
        // renderer copies and fills those row by row, many times faster than it draws
        // triangles.
        flush();
        const Vec2 tl = v.toPixels(m.apply({r.x, r.y + r.h}));
        const Vec2 br = v.toPixels(m.apply({r.x + r.w, r.y}));
        // On whole pixels: the software renderer cuts a fractional size down, and a piece of
        // text one row short loses a row of its glyphs (a one-pixel stroke at phone size).
        const float x0 = std::round(tl.x), y0 = std::round(tl.y);
        // The edges are rounded, not the size, so that neighbours round their common edge alike:
        // from 10.4 to 20.6 becomes 10 to 21, and the next piece starts at 21.
        const SDL_FRect dst{x0, y0, std::round(br.x) - x0, std::round(br.y) - y0};
        // An opaque plain colour hides what lies beneath, so it can be filled without blending. A
        // translucent one goes on to the copy, which blends the white texture.
        if (!batchTexture_ || (batchTexture_ == white_ && col.a == 255)) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
        } else {
            SDL_SetTextureColorMod(batchTexture_, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(batchTexture_, col.a);
            // Fractions become texels: 0.25 to 0.75 of a texture 200 wide is x 50, width 100. A
            // part that rounds to nothing is skipped.
            const SDL_Rect src{static_cast<int>(std::lround(u0 * texW_)),
                               static_cast<int>(std::lround(v0 * texH_)),
                               static_cast<int>(std::lround((u1 - u0) * texW_)),
                               static_cast<int>(std::lround((v1 - v0) * texH_))};
            if (src.w > 0 && src.h > 0) SDL_RenderCopyF(renderer_, batchTexture_, &src, &dst);
        }
        ++batches_;
        return;
    }
    // Indices count from the start of the queue, so these four corners begin after those already
    // waiting.
    const int base = static_cast<int>(vertices_.size());
    // Local y is up and texture v runs down: the rectangle's top edge takes v0.
    const Vec2 corners[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) vertices_.push_back({point(v.toPixels(m.apply(corners[i]))), col, uv[i]});
    // Two triangles share the diagonal from corner 0 to corner 2; with base 8 they are 8, 9, 10
    // and 8, 10, 11.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Chooses the texture, then cuts the rectangle as the fill method asks. Partial fills cut the
// texture coordinates by the same share, so the picture is uncovered rather than squeezed.
void SdlPainter::image(const DrawCommand& c, const CanvasView& v) {
    int tw = 0, th = 0;
    SDL_Texture* tex = nullptr;
    if (c.sprite) {
        tex = texture(c.sprite, tw, th);
        if (!tex) return;  // the asset store has logged why
    } else {
        // Plain colour through a white texture: the software renderer's untextured
        // triangles cost a whole-target pass per call, textured ones do not.
        tex = white_;
        tw = th = 1;
    }
    // Commands that follow each other with the same texture stay in one batch.
    if (tex != batchTexture_) {
        flush();
        batchTexture_ = tex;
    }
    texW_ = tw;
    texH_ = th;
    const SDL_Color col = toSdl(c.color);
    const Rect& r = c.rect;
    const float f = c.fillAmount;
    switch (c.fill) {
        case FillMethod::None: {
            if (!c.nineSlice || !tex) {
                quad(c.transform, v, r, 0, 0, 1, 1, col);
                return;
            }
            // Borders keep their size; when the rectangle is smaller than both borders
            // together they shrink in proportion.
            float l = c.border[0], b = c.border[1], rt = c.border[2], t = c.border[3];
            // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 each; the middle
            // column then has no width and quad() passes over it.
            const float sx = l + rt > r.w ? r.w / (l + rt) : 1.0f, sy = b + t > r.h ? r.h / (b + t) : 1.0f;
            const float xs[4] = {r.x, r.x + l * sx, r.x + r.w - rt * sx, r.x + r.w};
            const float ys[4] = {r.y + r.h, r.y + r.h - t * sy, r.y + b * sy, r.y};  // top to bottom
            // Borders are in the sprite's own units, whatever size its texture was drawn at.
            const SpriteInfo* info = assets_.spriteInfo(c.sprite);
            const float iw = info ? static_cast<float>(info->width) : static_cast<float>(tw);
            const float ih = info ? static_cast<float>(info->height) : static_cast<float>(th);
            // A left border of 20 in a sprite 100 wide ends at u 0.2. These use the unshrunk
            // borders, so a squeezed corner still shows its whole picture.
            const float us[4] = {0, l / iw, 1 - rt / iw, 1};
            const float vs[4] = {0, t / ih, 1 - b / ih, 1};
            // ys runs from top to bottom while a rectangle starts at its lower edge, hence ys[yi +
            // 1] as the y of each cell.
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi)
                    quad(c.transform, v, {xs[xi], ys[yi + 1], xs[xi + 1] - xs[xi], ys[yi] - ys[yi + 1]},
                         us[xi], vs[yi], us[xi + 1], vs[yi + 1], col);
            return;
        }
        case FillMethod::Horizontal:
            // Origin 1 fills from the right: with f 0.25 and a width of 200, the last 50 units
            // show u from 0.75 to 1.
            if (c.fillOrigin == 1)
                quad(c.transform, v, {r.x + r.w * (1 - f), r.y, r.w * f, r.h}, 1 - f, 0, 1, 1, col);
            else
                quad(c.transform, v, {r.x, r.y, r.w * f, r.h}, 0, 0, f, 1, col);
            return;
        case FillMethod::Vertical:
            // Origin 1 fills from the top. As v runs down, f 0.25 shows v from 0 to 0.25 there,
            // and from 0.75 to 1 when filling from the bottom.
            if (c.fillOrigin == 1)
                quad(c.transform, v, {r.x, r.y + r.h * (1 - f), r.w, r.h * f}, 0, 0, 1, f, col);
            else
                quad(c.transform, v, {r.x, r.y, r.w, r.h * f}, 0, 1 - f, 1, 1, col);
            return;
        case FillMethod::Radial360: {
            const std::vector<Vec2> fan = radialFillFan(r, f, c.fillOrigin, c.fillClockwise);
            // Fewer than three points make no triangle, so there is nothing to show.
            if (fan.size() < 3) return;
            const int centre = static_cast<int>(vertices_.size());
            for (const Vec2& p : fan)
                vertices_.push_back(SDL_Vertex{point(v.toPixels(c.transform.apply(p))),
                                               col,
                                               {(p.x - r.x) / r.w, 1.0f - (p.y - r.y) / r.h}});
            // Each triangle joins the first point to two consecutive ones: five points give 0-1-2,
            // 0-2-3 and 0-3-4. This queue is never drawn upright, so a radial fill always waits
            // for flush().
            for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
                indices_.push_back(centre);
                indices_.push_back(centre + i);
                indices_.push_back(centre + i + 1);
            }
            return;
        }
    }
}

void SdlPainter::text(const DrawCommand& c, const DrawList& list, const CanvasView& v) {
    if (c.text < 0 || c.text >= static_cast<int>(list.texts.size())) return;
    // Text is rasterised at the size it appears on screen, so it stays sharp in any window.
    const Vec2 s = c.transform.scale();
    // The geometric mean gives one size for uneven scales: 2 across and 0.5 down count as 1. The
    // absolute value lets mirrored text through; a zero scale stops here, as ppu is divided by
    // below.
    const float objectScale = std::sqrt(std::abs(s.x * s.y));
    if (objectScale <= 0.0f) return;
    const float ppu = v.scale * objectScale;
    // The box is given in screen pixels: 400 units wide at a ppu of 0.5 is laid out in 200 pixels.
    const std::vector<TextPiece>& pieces = text_->layout(list.texts[static_cast<size_t>(c.text)],
                                                         c.rect.w * ppu, c.rect.h * ppu, ppu, list.language);
    for (const TextPiece& p : pieces) {
        auto* texture = static_cast<SDL_Texture*>(p.texture);
        if (texture != batchTexture_) {
            flush();
            batchTexture_ = texture;
        }
        // The texture size is taken from the piece, so that quad() copies the whole of it.
        texW_ = static_cast<int>(p.w);
        texH_ = static_cast<int>(p.h);
        // Back from the block's pixels (top-left origin, y down) to the command's units.
        const Rect local{c.rect.x + p.x / ppu, c.rect.y + c.rect.h - (p.y + p.h) / ppu, p.w / ppu, p.h / ppu};
        quad(c.transform, v, local, 0, 0, 1, 1, toSdl(p.color));
    }
}

void SdlPainter::bars(const DrawList& list, const CanvasView& v) {
    const Rect canvas = v.canvasPixels();
    if (canvas.x < 0.5f && canvas.y < 0.5f) return;  // the canvas fills the output
    const DrawCommand* backdrop = sceneBackdrop(list);
    int tw = 0, th = 0;
    SDL_Texture* tex = backdrop && backdrop->sprite ? texture(backdrop->sprite, tw, th) : nullptr;
    if (!tex) {
        // Without a usable backdrop picture the bars take a flat colour at 45%: a channel of 200
        // becomes 90. The clear covers the canvas area too, which paint() fills afterwards.
        const SDL_Color col = toSdl((backdrop ? backdrop->color : list.background).withAlpha(1.0f));
        SDL_SetRenderDrawColor(renderer_, Uint8(col.r * kBarBrightness), Uint8(col.g * kBarBrightness),
                               Uint8(col.b * kBarBrightness), 255);
        SDL_RenderClear(renderer_);
        return;
    }
    // The background continues past the canvas's edges as its mirror image, tile after tile
    // however wide the bars are; the canvas is painted over the middle one.
    const Vec2 lo =
        v.toPixels(backdrop->transform.apply({backdrop->rect.x, backdrop->rect.y + backdrop->rect.h}));
    const Vec2 hi =
        v.toPixels(backdrop->transform.apply({backdrop->rect.x + backdrop->rect.w, backdrop->rect.y}));
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // A backdrop that is mirrored or has no size cannot be tiled; the bars then stay black from
    // the clear in paint().
    if (w <= 0.0f || h <= 0.0f) return;
    const Uint8 dim = static_cast<Uint8>(std::lround(255.0f * kBarBrightness));
    SDL_SetTextureColorMod(tex, dim, dim, dim);
    SDL_SetTextureAlphaMod(tex, 255);
    // Enough tiles to reach the output's edge: with the picture starting at x 300 and 1000 wide,
    // nx is 1 and the columns run from -1 to 1.
    const int nx = static_cast<int>(std::ceil(lo.x / w)), ny = static_cast<int>(std::ceil(lo.y / h));
    for (int j = -ny; j <= ny; ++j)
        for (int i = -nx; i <= nx; ++i) {
            const SDL_FRect dst{lo.x + static_cast<float>(i) * w, lo.y + static_cast<float>(j) * h, w, h};
            // Odd tiles are flipped, so each one meets its neighbour at the same edge of the
            // picture. Testing against 0 also works for negative numbers, where -1 % 2 is -1.
            const int flip = (i % 2 != 0 ? SDL_FLIP_HORIZONTAL : 0) | (j % 2 != 0 ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
}

void SdlPainter::paint(const DrawList& list) {
    batches_ = 0;
    const CanvasView v = view();
    // Set before bars(), which already fetches a sprite texture, and kept for the whole frame.
    scale_ = spriteScale_.follow(v.scale);
    // The renderer keeps its clip between calls. Clearing it lets the bars be drawn outside the
    // canvas, and resetting clipSet_ makes the first command send its clip even if it equals the
    // last one used.
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    bars(list, v);
    const SDL_Color bg = toSdl(list.background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const Rect cp = v.canvasPixels();
    const SDL_FRect canvas{cp.x, cp.y, cp.w, cp.h};
    SDL_RenderFillRectF(renderer_, &canvas);
    // The texture left from the previous frame may have been destroyed since, so it must not be
    // taken for the current one.
    batchTexture_ = nullptr;
    for (const DrawCommand& c : list.commands) {
        setClip(c.clipped, c.clip, v);
        if (c.kind == DrawCommand::Kind::Image)
            image(c, v);
        else
            text(c, list, v);
    }
    // Draws what the last commands left waiting, while their clip is still set.
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    // Comes after the flush, when no waiting triangles refer to a text texture any more.
    text_->endFrame();
}

}  // namespace spin
