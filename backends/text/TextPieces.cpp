/*
 * Turns a block of text into positioned, coloured pieces through two caches: whole layouts, and
 * rendered pieces that several layouts can share. A layout miss measures and breaks the text, then
 * fetches a piece for each span; a hit only refreshes the layout's age and colours. Both caches
 * stamp entries from one frame counter, which advances at the frame's end, where stale entries are
 * swept out. Layouts point into the piece cache, so a piece must outlive the layouts that show it.
 */
#include "backends/text/TextPieces.hpp"

#include <cstdio>
#include <unordered_set>

#include "platform/Log.hpp"

namespace spin {

TextPieces::TextPieces(Log& log, TextureUploader uploader) : uploader_(std::move(uploader)), faces_(log) {}

TextPieces::~TextPieces() {
    for (auto& [k, c] : pieces_) release(*c);
}

// Null when the coverage comes back empty or the upload gives no texture; neither outcome is
// stored, so the next call with the same key tries again.
const TextPieces::Cached* TextPieces::render(TextFace face, bool bold, int px, const std::string& language,
                                             const std::string& text) {
    // The Han face depends on the language; the others do not, but the key stays simple.
    std::string key = language;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1f%d\x1f%d\x1f%d\x1f", static_cast<int>(face), int(bold), px);
    key += buf;
    key += text;
    if (auto it = pieces_.find(key); it != pieces_.end()) {
        it->second->used = frame_;
        return it->second.get();
    }
    auto c = std::make_unique<Cached>();
    c->coverage = faces_.render(face, bold, px, language, text);
    if (c->coverage.bytes.empty()) return nullptr;
    ++renders_;
    c->used = frame_;
    if (uploader_.upload) {
        c->texture = uploader_.upload(c->coverage);
        if (!c->texture) return nullptr;
    }
    return (pieces_[key] = std::move(c)).get();
}

// The result belongs to the cache: a later call with an equal key rewrites its colours, and
// endFrame may free it, so draw the pieces before either happens.
const std::vector<TextPiece>& TextPieces::layout(const DrawText& text, float boxW, float boxH, float ppu,
                                                 const std::string& language) {
    std::string key = language;
    char buf[96];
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
    // A fit group's other labels bound the size.
    for (const TextCompanion& c : text.companions) {
        std::snprintf(buf, sizeof buf, "\x1e%.1f,%.1f,%d,%.3f", c.w, c.h, int(c.flow), c.minScale);
        key += buf;
        for (const StyledRun& r : c.runs) {
            std::snprintf(buf, sizeof buf, "|%.2f,%d|", r.size, int(r.bold));
            key += buf;
            key += r.text;
        }
    }
    CachedLayout& out = layouts_[key];
    // frame_ starts at 1, so a zero stamp marks an entry the lookup has just created.
    if (out.used != 0) {
        out.used = frame_;
        for (TextPiece& p : out.pieces) p.color = text.runs[p.run].color;
        return out.pieces;
    }
    out.used = frame_;
    ++layoutsMade_;
    if (!faces_.ready()) return out.pieces;

    FontFaces::Metrics metrics = faces_.metrics(language);
    const TextLayout laid = layoutText(text, boxW, boxH, ppu, metrics);

    // Lines one under the other, baselines shared within a line.
    float y = text.verticalAlign == VerticalAlign::Top      ? 0.0f
              : text.verticalAlign == VerticalAlign::Bottom ? boxH - static_cast<float>(laid.height)
                                                            : (boxH - static_cast<float>(laid.height)) * 0.5f;
    for (const TextLine& line : laid.lines) {
        float x = text.horizontalAlign == HorizontalAlign::Left ? 0.0f
                  : text.horizontalAlign == HorizontalAlign::Right
                      ? boxW - static_cast<float>(line.width)
                      : (boxW - static_cast<float>(line.width)) * 0.5f;
        for (const TextSpan& span : line.spans) {
            if (const Cached* c = render(span.face, span.bold, span.px, language, span.text)) {
                const Coverage& cov = c->coverage;
                // Puts the ink's baseline on the line's: with a line ascent of 20, a piece of
                // ascent 15 starts 5 rows below y, and one of 24 starts 4 rows above it.
                const float top = y + static_cast<float>(line.measures.ascent - cov.ascent);
                out.pieces.push_back({&cov, c->texture, x, top, float(cov.width), float(cov.height),
                                      text.runs[span.run].color, span.run});
            }
            // Moves on even when a span gave no piece, so later spans keep their places.
            x += static_cast<float>(span.width);
        }
        y += static_cast<float>(line.measures.lineSkip);
    }
    return out.pieces;
}

void TextPieces::endFrame() {
    ++frame_;
    // Sweeps run every 120 frames: an entry last used at frame 100 is 140 old at 240 and stays,
    // then 260 old at 360 and may go.
    if (frame_ % 120 != 0) return;
    // A layout that is still in use keeps its pieces.
    std::unordered_set<const Coverage*> keep;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (frame_ - it->second.used > 240) {
            it = layouts_.erase(it);
            continue;
        }
        for (const TextPiece& p : it->second.pieces) keep.insert(p.coverage);
        ++it;
    }
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        Cached& c = *it->second;
        // A layout hit returns without calling render, so a piece on screen can carry an old
        // stamp; age alone would free it under its layout.
        if (frame_ - c.used > 240 && !keep.count(&c.coverage)) {
            release(c);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextPieces::release(Cached& c) {
    if (c.texture && uploader_.release) uploader_.release(c.texture);
    c.texture = nullptr;
}

}  // namespace spin
