/*
 * Turns styled text into positioned pieces of white ink for a painter, keeping both the finished
 * layouts and the rendered pieces in maps. A layout call first looks for the whole block; on a
 * miss it breaks the text into lines, then fetches or renders a piece for each span. Layouts hold
 * raw pointers to ink that the piece map owns, so the end-of-frame sweep drops old layouts first
 * and spares ink a remaining layout still shows. Both maps stamp entries with the same frame
 * counter.
 */
#include "backends/sdl/SdlText.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"

namespace spin {

SdlText::SdlText(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log), fonts_(log) {}

SdlText::~SdlText() {
    // Textures belong to the renderer, so this object has to go before the renderer is destroyed.
    for (auto& [k, e] : pieces_) release(e);
}

const SdlText::Cached* SdlText::render(TTF_Font* f, TextFace face, int px, const std::string& text) {
    // The size is in the key because one font object serves several sizes, so its pointer alone
    // would mix them up.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(f));
    key += '\x1f';
    key += std::to_string(px);
    key += '\x1f';
    key += text;
    if (auto it = pieces_.find(key); it != pieces_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_SetFontScriptName(f, SdlFonts::scriptOf(face));
    // Without a renderer the ink is wanted as plain coverage: the shaded rendering's 256 grey
    // levels are exactly that, one byte a pixel.
    SDL_Surface* s = renderer_ ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})
                               : TTF_RenderUTF8_Shaded(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                       SDL_Color{0, 0, 0, 255});
    // A failed rendering is not cached; the layout simply goes without that piece.
    if (!s) return nullptr;
    ++renders_;
    Cached c;
    c.w = s->w;
    c.h = s->h;
    c.used = frame_;
    if (!renderer_) {
        // The map takes over the surface here, so it must not be freed until the entry is
        // released.
        c.surface = s;
        return &(pieces_[key] = c);
    }
    c.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    return &(pieces_[key] = c);
}

const std::vector<TextPiece>& SdlText::layout(const DrawText& text, float boxW, float boxH, float ppu,
                                              const std::string& language) {
    std::string key = language;
    char buf[96];
    // Rounding lets nearly equal boxes share a layout: widths 100.01 and 100.04 both give 100.0.
    std::snprintf(buf, sizeof buf, "|%.1f|%.1f|%.4f|%d%d%d|%.3f", boxW, boxH, ppu, int(text.horizontalAlign),
                  int(text.verticalAlign), int(text.flow), text.minScale);
    key += buf;
    // Colours are left out: a label fading in keeps its layout, and only its pieces' colours
    // follow.
    for (const StyledRun& r : text.runs) {
        std::snprintf(buf, sizeof buf, "|%.2f,%d|", r.size, int(r.bold));
        key += buf;
        key += r.text;
    }
    // A new entry has used at 0, which no real frame has since the counter starts at 1. The
    // returned list is shared by blocks that differ only in colour, so read it before the next
    // layout call recolours it.
    CachedLayout& out = layouts_[key];
    if (out.used != 0) {
        // Pieces of a cached layout stay alive as long as the layout is used.
        out.used = frame_;
        for (TextPiece& p : out.pieces) p.color = text.runs[p.run].color;
        return out.pieces;
    }
    out.used = frame_;
    ++layoutsMade_;
    if (!fonts_.ready()) return out.pieces;

    SdlFonts::Metrics metrics = fonts_.metrics(language);
    const TextLayout laid = layoutText(text, boxW, boxH, ppu, metrics);

    // Lines one under the other, baselines shared within a line.
    float y = text.verticalAlign == VerticalAlign::Top      ? 0.0f
              : text.verticalAlign == VerticalAlign::Bottom ? boxH - static_cast<float>(laid.height)
                                                            : (boxH - static_cast<float>(laid.height)) * 0.5f;
    for (const TextLine& line : laid.lines) {
        // With a box 200 wide and a line of 120, x starts at 0, 80 or 40 for left, right or
        // centre.
        float x = text.horizontalAlign == HorizontalAlign::Left ? 0.0f
                  : text.horizontalAlign == HorizontalAlign::Right
                      ? boxW - static_cast<float>(line.width)
                      : (boxW - static_cast<float>(line.width)) * 0.5f;
        for (const TextSpan& span : line.spans) {
            TTF_Font* f = fonts_.font(span.face, span.bold, span.px, language);
            if (!f) continue;
            if (const Cached* c = render(f, span.face, span.px, span.text)) {
                // Drops smaller faces onto the shared baseline: with a line ascent of 40 and a
                // font ascent of 30, the piece starts 10 pixels below the line's top.
                const float top = y + static_cast<float>(line.measures.ascent - TTF_FontAscent(f));
                out.pieces.push_back({c->texture, c->surface, x, top, float(c->w), float(c->h),
                                      text.runs[span.run].color, span.run});
            }
            x += static_cast<float>(span.width);
        }
        y += static_cast<float>(line.measures.lineSkip);
    }
    // The layout holds raw texture pointers: mark them used for as long as the layout is.
    return out.pieces;
}

void SdlText::endFrame() {
    ++frame_;
    // Sweeping every 120 frames with a limit of 240 means an unused entry goes at an age of 241 to
    // 360 frames.
    if (frame_ % 120 != 0) return;
    // A layout that is still in use keeps its pieces.
    std::unordered_map<const void*, bool> keep;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (frame_ - it->second.used > 240) {
            it = layouts_.erase(it);
            continue;
        }
        for (auto& p : it->second.pieces)
            keep[p.texture ? static_cast<const void*>(p.texture) : p.surface] = true;
        ++it;
    }
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        const Cached& c = it->second;
        // Age alone is not enough: a layout hit refreshes the layout's stamp, not its pieces', so
        // ink on screen can look old.
        if (frame_ - c.used > 240 &&
            !keep.count(c.texture ? static_cast<const void*>(c.texture) : c.surface)) {
            // Cached has no destructor, so erasing without this would leak the ink.
            release(it->second);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlText::release(Cached& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.surface) SDL_FreeSurface(c.surface);
    c.texture = nullptr;
    c.surface = nullptr;
}

}  // namespace spin
