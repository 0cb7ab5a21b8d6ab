#include "backends/sdl/SdlText.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"

namespace spin {

namespace {

struct FaceFile {
    const char* regular;
    const char* bold;
};

constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Face order inside the CJK collections.
constexpr int kCjkJapanese = 0;
constexpr int kCjkSimplifiedChinese = 2;

// Decodes one code point at s[i], advancing i; broken bytes read as U+FFFD.
char32_t decode(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return cp;
}

bool isNeutral(char32_t cp) {
    return cp < 0x80 ? !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) : (cp >= 0x2000 && cp <= 0x206F);
}

// Marks that sit on the character before them: a line never breaks in front of one.
bool isCombining(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||
           (cp >= 0x0E47 && cp <= 0x0E4E) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D;
}

const char* scriptOf(TextFace f) {
    switch (f) {
        case TextFace::Latin: return "Latn";
        case TextFace::Thai: return "Thai";
        case TextFace::Cjk: return "Hani";
        case TextFace::Fallback: return "Zyyy";
    }
    return "Zyyy";
}

// One grapheme-like cluster: a base character and the marks on it.
struct Cluster {
    size_t run;
    std::string text;
    TextFace face;
    bool space = false;
    bool newline = false;
    bool cjk = false;
};

struct Part {
    size_t run;
    TextFace face;
    std::string text;
};

}  // namespace

TextFace SdlText::faceFor(char32_t cp) {
    if (cp >= 0x0E00 && cp <= 0x0E7F) return TextFace::Thai;
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF))
        return TextFace::Cjk;
    return TextFace::Latin;
}

SdlText::SdlText(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) log_.error(std::string("text: SDL_ttf would not start: ") + TTF_GetError());
    else ready_ = true;
}

SdlText::~SdlText() {
    for (auto& [k, e] : pieces_) SDL_DestroyTexture(e.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

TTF_Font* SdlText::font(TextFace face, bool bold, int px, const std::string& language) {
    const bool ja = language == "ja";
    const int faceId = face == TextFace::Cjk && ja ? 10 : static_cast<int>(face);
    const FontKey key{faceId, bold, px};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string file;
    long index = 0;
    switch (face) {
        case TextFace::Latin: file = std::string(kNotoDir) + (bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf"); break;
        case TextFace::Thai:
            file = std::string(kNotoDir) + (bold ? "NotoSansThai-Bold.ttf" : "NotoSansThai-Regular.ttf");
            break;
        case TextFace::Cjk:
            file = bold ? kCjkBold : kCjkRegular;
            index = ja ? kCjkJapanese : kCjkSimplifiedChinese;
            break;
        case TextFace::Fallback: file = bold ? kDejaVuBold : kDejaVuRegular; break;
    }
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), px, index);
    if (!f) {
        if (!failedFaces_[file]) {
            failedFaces_[file] = true;
            log_.error("text: cannot open the font " + file + ": " + TTF_GetError());
        }
        if (face != TextFace::Fallback) f = font(TextFace::Fallback, bold, px, language);
    } else {
        TTF_SetFontScriptName(f, scriptOf(face));
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    fonts_[key] = f;
    return f;
}

const SdlText::Cached* SdlText::render(TTF_Font* f, TextFace face, const std::string& text) {
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(f));
    key += '\x1f';
    key += text;
    if (auto it = pieces_.find(key); it != pieces_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_SetFontScriptName(f, scriptOf(face));
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Cached c;
    c.texture = SDL_CreateTextureFromSurface(renderer_, s);
    c.w = s->w;
    c.h = s->h;
    c.used = frame_;
    SDL_FreeSurface(s);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    return &(pieces_[key] = c);
}

const std::vector<TextPiece>& SdlText::layout(const DrawText& text, float boxW, float boxH, float ppu,
                                              const std::string& language) {
    std::string key = language;
    char buf[96];
    std::snprintf(buf, sizeof buf, "|%.1f|%.1f|%.4f|%d%d%d%d", boxW, boxH, ppu, int(text.horizontalAlign),
                  int(text.verticalAlign), int(text.wrap), int(text.shrinkToFit));
    key += buf;
    for (const StyledRun& r : text.runs) {
        std::snprintf(buf, sizeof buf, "|%.2f,%.3f,%.3f,%.3f,%.3f,%d|", r.size, r.color.r, r.color.g, r.color.b,
                      r.color.a, int(r.bold));
        key += buf;
        key += r.text;
    }
    CachedLayout& out = layouts_[key];
    if (out.used != 0) {
        // Pieces of a cached layout stay alive as long as the layout is used.
        out.used = frame_;
        return out.pieces;
    }
    out.used = frame_;
    if (!ready_) return out.pieces;

    // Clusters with their faces; neutral characters join the face around them.
    std::vector<Cluster> clusters;
    for (size_t ri = 0; ri < text.runs.size(); ++ri) {
        const std::string& s = text.runs[ri].text;
        size_t i = 0;
        while (i < s.size()) {
            const size_t start = i;
            const char32_t cp = decode(s, i);
            if (isCombining(cp) && !clusters.empty() && clusters.back().run == ri && !clusters.back().newline) {
                clusters.back().text.append(s, start, i - start);
                continue;
            }
            Cluster c{ri, s.substr(start, i - start), faceFor(cp)};
            c.newline = cp == '\n';
            c.space = cp == ' ' || cp == '\t' || cp == 0x3000;
            c.cjk = c.face == TextFace::Cjk;
            if (isNeutral(cp)) c.face = static_cast<TextFace>(-1);
            if (cp == '\t') c.text = " ";
            clusters.push_back(std::move(c));
        }
    }
    const auto unset = static_cast<TextFace>(-1);
    TextFace last = unset;
    for (Cluster& c : clusters) {
        if (c.face == unset) c.face = last;
        else last = c.face;
    }
    last = TextFace::Latin;
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
        if (it->face == unset) it->face = last;
        else last = it->face;
    }

    // A face that lacks a character hands it to the Latin face, and that to the fallback.
    for (Cluster& c : clusters) {
        size_t i = 0;
        const char32_t cp = decode(c.text, i);
        const bool bold = text.runs[c.run].bold;
        for (TextFace f : {c.face, TextFace::Latin, TextFace::Fallback}) {
            TTF_Font* probe = font(f, bold, 32, language);
            if (f == TextFace::Fallback || (probe && TTF_GlyphIsProvided32(probe, cp))) {
                c.face = f;
                break;
            }
        }
    }

    struct Line {
        std::vector<Part> parts;
        float width = 0;
    };
    std::vector<Line> lines;
    float scale = 1.0f;
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto fontOf = [&](const Cluster& c) -> TTF_Font* {
            const StyledRun& r = text.runs[c.run];
            const int px = std::clamp(static_cast<int>(std::lround(r.size * ppu * scale)), 1, 500);
            return font(c.face, r.bold, px, language);
        };
        auto faceOf = [&](const Cluster& c) { return c.face; };
        auto measure = [&](size_t from, size_t to) {
            // Sum of the widths of same-face stretches: what the line will draw.
            float w = 0;
            size_t i = from;
            while (i < to) {
                TTF_Font* f = fontOf(clusters[i]);
                const TextFace face = faceOf(clusters[i]);
                std::string s;
                size_t j = i;
                while (j < to && fontOf(clusters[j]) == f && clusters[j].run == clusters[i].run) s += clusters[j++].text;
                int tw = 0, th = 0;
                if (f) {
                    TTF_SetFontScriptName(f, scriptOf(face));
                    TTF_SizeUTF8(f, s.c_str(), &tw, &th);
                }
                w += static_cast<float>(tw);
                i = j;
            }
            return w;
        };

        // Words: stretches between break chances (after a space, around Han and kana).
        std::vector<std::pair<size_t, size_t>> words;
        size_t start = 0;
        for (size_t i = 0; i < clusters.size(); ++i) {
            const bool breakAfter = clusters[i].space || clusters[i].newline || clusters[i].cjk ||
                                    (i + 1 < clusters.size() && (clusters[i + 1].cjk || clusters[i + 1].newline));
            if (breakAfter) {
                words.emplace_back(start, i + 1);
                start = i + 1;
            }
        }
        if (start < clusters.size()) words.emplace_back(start, clusters.size());

        lines.assign(1, {});
        std::vector<std::pair<size_t, size_t>> lineSpans{{0, 0}};
        float lineW = 0;
        const bool wrap = text.wrap && boxW > 0;
        auto push = [&](size_t from, size_t to) {
            auto& span = lineSpans.back();
            if (span.first == span.second) span = {from, to};
            else span.second = to;
        };
        for (auto [from, to] : words) {
            if (clusters[from].newline) {
                lineSpans.emplace_back(to, to);
                lineW = 0;
                continue;
            }
            const bool trailingSpace = clusters[to - 1].space;
            const float w = measure(from, to);
            const float visible = trailingSpace ? measure(from, to - 1) : w;
            const bool lineEmpty = lineSpans.back().first == lineSpans.back().second;
            if (wrap && !lineEmpty && lineW + visible > boxW) {
                lineSpans.emplace_back(from, from);
                lineW = 0;
                if (clusters[from].space && to - from == 1) continue;  // no space at a line's start
            }
            if (wrap && visible > boxW && lineSpans.back().first == lineSpans.back().second) {
                // A word wider than the box: break it between clusters.
                size_t a = from;
                while (a < to) {
                    size_t b = a + 1;
                    while (b < to && measure(a, b + 1) <= boxW) ++b;
                    push(a, b);
                    if (b < to) lineSpans.emplace_back(b, b);
                    a = b;
                }
                lineW = measure(lineSpans.back().first, lineSpans.back().second);
                continue;
            }
            push(from, to);
            lineW += w;
        }

        // Parts of each line, and the block's height.
        lines.clear();
        float height = 0, widest = 0;
        for (auto [from, to] : lineSpans) {
            Line line;
            size_t i = from;
            // Trailing spaces take no room at the end of a line.
            while (to > from && clusters[to - 1].space) --to;
            while (i < to) {
                if (clusters[i].newline) {
                    ++i;
                    continue;
                }
                TTF_Font* f = fontOf(clusters[i]);
                Part p{clusters[i].run, faceOf(clusters[i]), {}};
                while (i < to && !clusters[i].newline && fontOf(clusters[i]) == f && clusters[i].run == p.run)
                    p.text += clusters[i++].text;
                line.parts.push_back(std::move(p));
            }
            line.width = measure(from, to);
            widest = std::max(widest, line.width);
            lines.push_back(std::move(line));
        }
        for (auto& l : lines) {
            int skip = 0;
            for (auto& p : l.parts) {
                const StyledRun& r = text.runs[p.run];
                const int px = std::clamp(static_cast<int>(std::lround(r.size * ppu * scale)), 1, 500);
                if (TTF_Font* f = font(p.face, r.bold, px, language)) skip = std::max(skip, TTF_FontLineSkip(f));
            }
            if (l.parts.empty() && !text.runs.empty())
                if (TTF_Font* f = font(TextFace::Latin, false,
                                       std::max(1, static_cast<int>(text.runs[0].size * ppu * scale)), language))
                    skip = TTF_FontLineSkip(f);
            height += static_cast<float>(skip);
        }
        const bool fits = height <= boxH + 0.5f && (wrap || widest <= boxW + 0.5f);
        if (!text.shrinkToFit || fits || scale <= 0.5f) break;
        scale = std::max(0.5f, scale * 0.9f);
    }

    // Place the pieces: lines one under the other, baselines shared within a line.
    struct Placed {
        const Cached* c;
        float w;
        int ascent;
        Color color;
    };
    std::vector<std::vector<Placed>> placedLines;
    std::vector<std::pair<int, int>> metrics;  // line skip and ascent of each line
    float total = 0;
    for (auto& l : lines) {
        std::vector<Placed> placed;
        int skip = 0, ascent = 0;
        for (auto& p : l.parts) {
            const StyledRun& r = text.runs[p.run];
            const int px = std::clamp(static_cast<int>(std::lround(r.size * ppu * scale)), 1, 500);
            TTF_Font* f = font(p.face, r.bold, px, language);
            if (!f) continue;
            skip = std::max(skip, TTF_FontLineSkip(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
            if (const Cached* c = render(f, p.face, p.text)) placed.push_back({c, float(c->w), TTF_FontAscent(f), r.color});
        }
        if (skip == 0 && !text.runs.empty())
            if (TTF_Font* f = font(TextFace::Latin, false, std::max(1, int(text.runs[0].size * ppu * scale)), language)) {
                skip = TTF_FontLineSkip(f);
                ascent = TTF_FontAscent(f);
            }
        metrics.emplace_back(skip, ascent);
        total += static_cast<float>(skip);
        placedLines.push_back(std::move(placed));
    }
    float y = text.verticalAlign == VerticalAlign::Top ? 0.0f
              : text.verticalAlign == VerticalAlign::Bottom ? boxH - total
                                                            : (boxH - total) * 0.5f;
    for (size_t li = 0; li < placedLines.size(); ++li) {
        float width = 0;
        for (auto& p : placedLines[li]) width += p.w;
        float x = text.horizontalAlign == HorizontalAlign::Left ? 0.0f
                  : text.horizontalAlign == HorizontalAlign::Right ? boxW - width
                                                                   : (boxW - width) * 0.5f;
        for (auto& p : placedLines[li]) {
            const float top = y + static_cast<float>(metrics[li].second - p.ascent);
            out.pieces.push_back({p.c->texture, x, top, p.w, float(p.c->h), p.color});
            x += p.w;
        }
        y += static_cast<float>(metrics[li].first);
    }
    // The layout holds raw texture pointers: mark them used for as long as the layout is.
    return out.pieces;
}

void SdlText::endFrame() {
    ++frame_;
    if (frame_ % 120 != 0) return;
    // A layout that is still in use keeps its pieces.
    std::unordered_map<SDL_Texture*, bool> keep;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (frame_ - it->second.used > 240) {
            it = layouts_.erase(it);
            continue;
        }
        for (auto& p : it->second.pieces) keep[p.texture] = true;
        ++it;
    }
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (frame_ - it->second.used > 240 && !keep.count(it->second.texture)) {
            SDL_DestroyTexture(it->second.texture);
            it = pieces_.erase(it);
        } else ++it;
    }
}

}  // namespace spin
