/*
 * Turns styled runs and a box into lines of measured spans at one scale. layoutText hands the
 * block to a Layouter, whose run() splits the text into clusters, gives each a face, groups them
 * into words between break chances, and then tries scales from large to small until an attempt
 * fits. Clusters and words are built once because they do not depend on the scale, while each
 * attempt measures them again through TextMetrics. The label functions at the end build blocks,
 * boxes and fit-group companions from scene labels.
 */
#include "engine/ui/TextLayout.hpp"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/SceneObject.hpp"

namespace spin {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr float kScaleStep = 0.05f;

// Decodes one code point at s[i], advancing i; broken bytes read as U+FFFD.
char32_t decode(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot lead,
    // such as a stray continuation byte. For E0 B8 81 two follow, and 0, 0x38 and 0x01 joined six
    // bits at a time give U+0E01.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        // A bad byte is not consumed: i stays on it, so the next call reads it as a start of its
        // own. The lead byte is already passed, so a caller's loop still moves on.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return cp;
}

// Characters of no script: they take the face of the text around them.
bool isNeutral(char32_t cp) {
    return cp < 0x80 ? !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'))
                     : (cp >= 0x2000 && cp <= 0x206F);
}

// Marks that sit on the character before them: a line never breaks in front of one.
bool isCombining(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||
           (cp >= 0x0E47 && cp <= 0x0E4E) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D;
}

bool isControl(char32_t cp) { return (cp < 0x20 && cp != '\n' && cp != '\t') || cp == 0x7F; }

bool among(char32_t cp, std::u32string_view set) { return set.find(cp) != std::u32string_view::npos; }

// Line-start and line-end rules of Han and kana text.
bool noBreakBefore(char32_t cp) {
    return among(
        cp, U"、。，．・：；！？）」』】〕〉》ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.:;!?)]}%");
}
bool noBreakAfter(char32_t cp) { return among(cp, U"（「『【〔〈《([{"); }

// Word ends inside a stretch of Thai, from the system's Thai dictionary: positions (in code
// points) before which a line may break. The dictionary is loaded once and shared.
std::vector<int> thaiWordBreaks(const std::u32string& text) {
    // If the dictionary cannot be loaded the pointer stays null, and Thai text gets no breaks from
    // here.
    static const std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(th_brk_new(nullptr), th_brk_delete);
    if (!breaker || text.empty()) return {};
    const std::wstring wide(text.begin(), text.end());
    std::vector<int> pos(text.size() + 1);
    const int n = th_brk_wc_find_breaks(breaker.get(), reinterpret_cast<const thwchar_t*>(wide.c_str()),
                                        pos.data(), pos.size());
    pos.resize(static_cast<size_t>(std::max(n, 0)));
    return pos;
}

// The smallest unit the layout moves: a character with the combining marks after it, so no line
// break or face change can part them. `run` indexes the block's runs; `first` is the base
// character, the only one the face and break rules look at.
struct Cluster {
    size_t run = 0;
    std::string text;
    TextFace face = TextFace::Latin;
    char32_t first = 0;
    bool space = false;
    bool newline = false;
    bool cjk = false;
    bool breakAfter = false;  // a zero-width space follows
};

// Lays out one block, once. cluster() and words() fill the lists that the const methods then read,
// so they must run first and in that order. The block and the metrics are held by reference and
// must outlive it.
class Layouter {
public:
    Layouter(const TextBlock& block, float boxW, float boxH, float ppu, TextMetrics& metrics)
        : block_(block), boxW_(boxW), boxH_(boxH), ppu_(ppu), m_(metrics) {}

    TextLayout run() {
        cluster();
        if (clusters_.empty()) return {};
        words();
        // Kept between 0.05 and 1: a minScale of 0 still ends at a real size, and text never grows
        // past its authored size.
        const float floor = std::clamp(block_.minScale, 0.05f, 1.0f);
        // A fit group: no larger than its tightest member. Each companion lays out alone,
        // as it would without the group.
        for (const TextCompanion& c : block_.companions) {
            // The companion's block carries no companions of its own, so the nested layoutText
            // call goes no deeper. Its box is in canvas units and is turned into pixels here.
            const TextBlock other{c.runs, HorizontalAlign::Center, VerticalAlign::Middle, c.flow, c.minScale};
            const TextLayout l = layoutText(other, c.w * ppu_, c.h * ppu_, ppu_, m_);
            if (!l.lines.empty()) cap_ = std::min(cap_, l.scale);
        }
        // The block's own floor beats the group: a companion shrunk to 0.5 cannot take a block
        // with a floor of 0.7 below 0.7.
        cap_ = std::max(cap_, floor);
        const bool canWrap = boxW_ > 0.0f && block_.flow != TextFlow::OneLine;

        if (block_.flow != TextFlow::Wrap) {
            // The authored lines, as large as they fit. Their width shrinks with the size, so
            // the first try tells roughly where to look.
            TextLayout full = attempt(cap_, false, false);
            if (full.fits) return finish(std::move(full));
            // Text 400 pixels wide at scale 1 in a box of 300 gives a guess of 0.75, so scales
            // above about 0.77 are skipped unmeasured. The 3% slack allows for sizes rounding to
            // whole pixels.
            float guess = cap_;
            if (full.width > 0) guess = std::min(guess, boxW_ / static_cast<float>(full.width));
            if (full.height > 0) guess = std::min(guess, boxH_ / static_cast<float>(full.height));
            for (float s : scales(floor))
                if (s < 1.0f && allowed(s) && s <= guess * 1.03f)
                    if (TextLayout l = attempt(s, false, false); l.fits) return finish(std::move(l));
            // With no wrapping to turn to, the floor is the answer whether it fits or not. A Lines
            // block goes on instead and starts again from the largest scale, now wrapped.
            if (!canWrap) {
                TextLayout l = attempt(floor, false, false);
                return finish(std::move(l));
            }
        }
        for (float s : scales(floor))
            if (allowed(s))
                if (TextLayout l = attempt(s, canWrap, false); l.fits) return finish(std::move(l));
        TextLayout last = attempt(floor, canWrap, canWrap);
        last.fits = false;
        return finish(std::move(last));
    }

private:
    // Whether the group's cap lets the block take scale s: a scale that draws at the same
    // pixel sizes as the cap counts as the cap.
    bool allowed(float s) const {
        if (s <= cap_ + 1e-4f) return true;
        // scales() drops a step that rounds to the same pixels as the one before it, so the cap
        // itself may be absent from the list. With one 8-pixel run and a cap of 0.95, the list has
        // 1 but not 0.95, as both draw at 8; without this test the block would fall to 0.9, which
        // draws at 7.
        for (size_t r = 0; r < block_.runs.size(); ++r)
            if (pixels(r, s) != pixels(r, cap_)) return false;
        return true;
    }

    // Builds the clusters, then passes over them in order: neutral characters borrow a face, Thai
    // gets its word ends, and last the faces are checked against the fonts. The check must follow
    // the borrowing, or it would ask the metrics about kUnset.
    void cluster() {
        for (size_t ri = 0; ri < block_.runs.size(); ++ri) {
            const std::string& s = block_.runs[ri].text;
            size_t i = 0;
            while (i < s.size()) {
                const size_t start = i;
                const char32_t cp = decode(s, i);
                if (cp == kZeroWidthSpace) {
                    // Not kept as a cluster, so it takes no width; at the very start of the text
                    // there is nothing to mark.
                    if (!clusters_.empty()) clusters_.back().breakAfter = true;
                    continue;
                }
                if (isControl(cp)) {
                    // Dropped from the text but reported. A carriage return ends here too, while
                    // the newline after it still breaks the line.
                    noteMissing(cp);
                    continue;
                }
                // A mark joins only a cluster of its own run, because another run may have a
                // different size or colour, and never a newline, which is not drawn. Otherwise it
                // stands as a cluster itself.
                if (isCombining(cp) && !clusters_.empty() && clusters_.back().run == ri &&
                    !clusters_.back().newline) {
                    clusters_.back().text.append(s, start, i - start);
                    continue;
                }
                Cluster c;
                c.run = ri;
                c.text = cp == '\t' ? std::string(" ") : s.substr(start, i - start);
                c.first = cp == '\t' ? U' ' : cp;
                c.face = scriptFace(cp);
                c.newline = cp == '\n';
                c.space = cp == ' ' || cp == '\t' || cp == 0x3000;
                // Set from the script before a face is borrowed or replaced, so the break rules do
                // not change with the face that draws. A digit among Han characters takes their
                // face but is not cjk.
                c.cjk = c.face == TextFace::Cjk;
                if (isNeutral(cp)) c.face = kUnset;
                clusters_.push_back(std::move(c));
            }
        }
        // Characters of no script join the face before them, or else the one after them.
        TextFace last = kUnset;
        for (Cluster& c : clusters_) {
            if (c.face == kUnset)
                c.face = last;
            else
                last = c.face;
        }
        // Only neutral clusters at the very start are still unset now; going backwards gives them
        // the face of the first scripted character. Text with no script at all, such as "123",
        // ends up Latin.
        last = TextFace::Latin;
        for (auto it = clusters_.rbegin(); it != clusters_.rend(); ++it) {
            if (it->face == kUnset)
                it->face = last;
            else
                last = it->face;
        }
        thaiWords();
        // A face that lacks a character hands it on.
        for (Cluster& c : clusters_) {
            if (c.newline) continue;
            const bool bold = block_.runs[c.run].bold;
            bool found = false;
            // The first face that has the character wins, starting with the cluster's own. If none
            // has it, the cluster keeps its face and is still laid out.
            for (TextFace f : {c.face, TextFace::Latin, TextFace::Fallback}) {
                if (m_.provides(f, bold, pixels(c.run, 1.0f), c.first)) {
                    c.face = f;
                    found = true;
                    break;
                }
            }
            if (!found) noteMissing(c.first);
        }
    }

    // Thai marks no word ends: each stretch of Thai clusters gets its breaks from the
    // dictionary.
    void thaiWords() {
        size_t i = 0;
        while (i < clusters_.size()) {
            // Tests the character, not the cluster's face: spaces and ASCII digits beside Thai
            // have borrowed the Thai face by now, but they end the stretch given to the
            // dictionary.
            if (scriptFace(clusters_[i].first) != TextFace::Thai) {
                ++i;
                continue;
            }
            size_t j = i;
            std::u32string text;
            std::vector<size_t> clusterAt;  // the cluster of each code point
            while (j < clusters_.size() && scriptFace(clusters_[j].first) == TextFace::Thai) {
                const std::string& t = clusters_[j].text;
                for (size_t k = 0; k < t.size();) {
                    text += decode(t, k);
                    clusterAt.push_back(j);
                }
                ++j;
            }
            // Position p means a break before code point p, so the flag goes on the cluster
            // holding p - 1. If three code points lie in clusters 0, 0 and 1, position 2 marks
            // cluster 0, while position 1 falls between a character and its mark and is dropped.
            for (int p : thaiWordBreaks(text))
                if (p > 0 && static_cast<size_t>(p) < text.size() && clusterAt[p] != clusterAt[p - 1])
                    clusters_[clusterAt[p - 1]].breakAfter = true;
            i = j;
        }
    }

    void noteMissing(char32_t cp) {
        if (std::find(missing_.begin(), missing_.end(), cp) == missing_.end()) missing_.push_back(cp);
    }

    bool breakAfter(size_t i) const {
        const Cluster& c = clusters_[i];
        if (c.space || c.newline || c.breakAfter) return true;
        if (i + 1 >= clusters_.size()) return false;
        const Cluster& next = clusters_[i + 1];
        // Together with the break after a newline, this makes every newline a word of its own.
        // attempt() relies on that, as it looks for a newline only in a word's first cluster.
        if (next.newline) return true;
        if (c.first == '-' && !next.space) return true;
        // One Han or kana side is enough for a break, so a Latin word may be parted from the Han
        // character next to it.
        return (c.cjk || next.cjk) && !noBreakAfter(c.first) && !noBreakBefore(next.first);
    }

    // Stretches between break chances.
    void words() {
        // Words are half-open ranges that cover all clusters without gaps. "to be" gives [0,3) and
        // [3,5): the space belongs to the word before it.
        size_t start = 0;
        for (size_t i = 0; i < clusters_.size(); ++i)
            if (breakAfter(i)) {
                words_.emplace_back(start, i + 1);
                start = i + 1;
            }
        if (start < clusters_.size()) words_.emplace_back(start, clusters_.size());
    }

    // 1, 0.95, 0.9, ... down to the floor, skipping steps that round to the same pixels.
    std::vector<float> scales(float floor) const {
        // One run of 8 pixels with a floor of 0.8 gives 1, 0.9 and 0.8, since 0.95 still rounds to
        // 8 and 0.85 to 7.
        std::vector<float> out;
        std::vector<int> lastPx;
        for (int k = 0;; ++k) {
            float s = 1.0f - kScaleStep * static_cast<float>(k);
            // The last step lands on the floor itself, even when that is no multiple of the step;
            // the small tolerance keeps float drift from adding a near copy of it.
            const bool end = s <= floor + 1e-4f;
            if (end) s = floor;
            std::vector<int> px;
            for (size_t r = 0; r < block_.runs.size(); ++r) px.push_back(pixels(r, s));
            if (px != lastPx) out.push_back(s);
            lastPx = std::move(px);
            if (end) break;
        }
        return out;
    }

    int pixels(size_t run, float scale) const {
        // Never below one pixel, however small the scale, and never above 500. Past either bound a
        // change of scale leaves the size as it is.
        return std::clamp(static_cast<int>(std::lround(block_.runs[run].size * ppu_ * scale)), 1, 500);
    }

    // Same-face stretches of [from, to), as they are drawn.
    template <class Fn>
    void forEachSpan(size_t from, size_t to, float scale, Fn&& fn) const {
        size_t i = from;
        while (i < to) {
            if (clusters_[i].newline) {
                ++i;
                continue;
            }
            TextSpan span;
            span.run = clusters_[i].run;
            span.face = clusters_[i].face;
            span.bold = block_.runs[span.run].bold;
            span.px = pixels(span.run, scale);
            // Neighbours of one run and face are joined into one string, so the metrics shape them
            // together, kerning included. measure() and the final lines both go through here and
            // therefore agree.
            while (i < to && !clusters_[i].newline && clusters_[i].run == span.run &&
                   clusters_[i].face == span.face)
                span.text += clusters_[i++].text;
            fn(std::move(span));
        }
    }

    int measure(size_t from, size_t to, float scale) const {
        int w = 0;
        forEachSpan(from, to, scale, [&](TextSpan s) { w += m_.width(s.face, s.bold, s.px, s.text); });
        return w;
    }

    // Lays out the whole text at one scale: deals the words into one cluster range per line,
    // adjusts the last line, then measures each range. Without `wrap` only newlines start lines;
    // `breakWords` lets a word wider than the box be cut.
    TextLayout attempt(float scale, bool wrap, bool breakWords) const {
        TextLayout out;
        out.scale = scale;
        bool overflow = false;
        // One half-open cluster range for each line. Equal ends mean a line that is still empty,
        // whose range the next push replaces instead of extending.
        std::vector<std::pair<size_t, size_t>> spans{{0, 0}};
        auto push = [&](size_t from, size_t to) {
            auto& span = spans.back();
            if (span.first == span.second)
                span = {from, to};
            else
                span.second = to;
        };
        // Widths are whole pixels but the box need not be: a line of 100 pixels still fits a box
        // of 99.7.
        const float boxW = boxW_ + 0.5f;
        for (auto [from, to] : words_) {
            if (clusters_[from].newline) {
                // The newline itself goes into no range, which leaves a gap between the two lines.
                // Text ending in a newline keeps an empty last line.
                spans.emplace_back(to, to);
                continue;
            }
            const int w = measure(from, to, scale);
            // A trailing space may hang over the edge, since it is trimmed when the line is built.
            const int visible = clusters_[to - 1].space ? measure(from, to - 1, scale) : w;
            // The line as a whole, as it will be drawn: shaping and kerning across the
            // words make it wider than the sum of its words.
            const size_t lineEnd = clusters_[to - 1].space ? to - 1 : to;
            // Only a line that already holds something is closed; otherwise a word wider than the
            // box would leave an empty line above it.
            if (wrap && spans.back().first != spans.back().second &&
                static_cast<float>(measure(spans.back().first, lineEnd, scale)) > boxW) {
                spans.emplace_back(from, from);
                if (clusters_[from].space && to - from == 1) continue;  // no space at a line's start
            }
            if (wrap && static_cast<float>(visible) > boxW) {
                // Makes the attempt fail whatever the final width, so run() moves on to a smaller
                // scale.
                overflow = true;
                if (breakWords && spans.back().first == spans.back().second) {
                    out.brokenWords = true;
                    size_t a = from;
                    // Each piece takes at least one cluster, even one wider than the box, so the
                    // loop always ends. Seven clusters of 10 pixels in a box of 30 become pieces
                    // of 3, 3 and 1, and the next word may still join the last piece.
                    while (a < to) {
                        size_t b = a + 1;
                        while (b < to && static_cast<float>(measure(a, b + 1, scale)) <= boxW) ++b;
                        push(a, b);
                        if (b < to) spans.emplace_back(b, b);
                        a = b;
                    }
                    continue;
                }
            }
            push(from, to);
        }

        if (wrap) keepCompanyForLastCharacter(spans);

        int top = 0;
        for (auto [from, to] : spans) {
            TextLine line;
            while (to > from && clusters_[to - 1].space) --to;  // trailing spaces take no room
            forEachSpan(from, to, scale, [&](TextSpan s) {
                s.width = m_.width(s.face, s.bold, s.px, s.text);
                line.width += s.width;
                const FontMeasures fm = m_.measures(s.face, s.bold, s.px);
                line.measures.ascent = std::max(line.measures.ascent, fm.ascent);
                line.measures.descent = std::max(line.measures.descent, fm.descent);
                line.measures.lineSkip = std::max(line.measures.lineSkip, fm.lineSkip);
                line.spans.push_back(std::move(s));
            });
            // An empty line still needs a height and takes it from the Latin face of the run it
            // stands in. One after a final newline starts past the last cluster, hence the use of
            // the last cluster's run.
            if (line.spans.empty()) {
                const size_t run = from < clusters_.size() ? clusters_[from].run : clusters_.back().run;
                line.measures = m_.measures(TextFace::Latin, block_.runs[run].bold, pixels(run, scale));
            }
            out.width = std::max(out.width, line.width);
            // Counts up to this line's descent, so the gap below the last line is left out. Two
            // lines of ascent 20, descent 5 and skip 30 give 25, then 55.
            out.height = top + line.measures.ascent + line.measures.descent;
            top += line.measures.lineSkip;
            out.lines.push_back(std::move(line));
        }
        out.fits = !overflow && static_cast<float>(out.height) <= boxH_ + 0.5f &&
                   static_cast<float>(out.width) <= boxW;
        return out;
    }

    // A Han or kana character alone on the last line (with its punctuation) looks dropped:
    // the line before gives it the character before it, when a break may fall there.
    void keepCompanyForLastCharacter(std::vector<std::pair<size_t, size_t>>& spans) const {
        if (spans.size() < 2) return;
        auto& prev = spans[spans.size() - 2];
        auto& last = spans.back();
        // The ranges do not meet when a newline lies between them, and nothing is pulled across an
        // authored line break.
        if (prev.second != last.first || last.first >= last.second || !clusters_[last.first].cjk) return;
        for (size_t i = last.first + 1; i < last.second; ++i)
            if (!noBreakBefore(clusters_[i].first)) return;
        // With lines [0,10) and [10,11), k is 9 if a break may fall after cluster 8, giving [0,9)
        // and [9,11); failing that, 8 is tried. The line before keeps at least two clusters.
        // Widths are measured afterwards, so the longer last line still counts in the fit.
        for (size_t k = prev.second - 1; k > prev.first + 1; --k) {
            if (k < prev.second - 2) return;  // only a character or two move down
            if (breakAfter(k - 1)) {
                prev.second = k;
                last.first = k;
                return;
            }
        }
    }

    // Every layout that has clusters leaves through here, which adds the missing characters
    // gathered once in cluster().
    TextLayout finish(TextLayout l) const {
        if (l.brokenWords) l.fits = false;
        l.missing = missing_;
        return l;
    }

    // Lies outside the named faces and marks a cluster whose face is still to be borrowed; none is
    // left by the time the metrics are asked.
    static constexpr auto kUnset = static_cast<TextFace>(255);

    const TextBlock& block_;
    float boxW_, boxH_, ppu_;
    float cap_ = 1.0f;  // the largest scale the block may take
    TextMetrics& m_;
    std::vector<Cluster> clusters_;
    std::vector<std::pair<size_t, size_t>> words_;
    std::vector<char32_t> missing_;
};

}  // namespace

// Only a StyledText has its markup parsed; any other label becomes a single run with its text as
// written.
std::vector<StyledRun> labelRuns(const Text& label, std::string_view text) {
    if (dynamic_cast<const StyledText*>(&label))
        return parseStyledText(text, label.color, label.fontSize, label.bold);
    return {{std::string(text), label.color, label.fontSize, label.bold}};
}

// Without shrinkToFit the floor is 1, which also keeps the fit group from shrinking the label. The
// companions are left empty for the caller to fill.
TextBlock labelBlock(const Text& label, std::vector<StyledRun> runs, bool hasRect) {
    return {std::move(runs), label.horizontalAlign, label.verticalAlign,
            label.wrap && hasRect ? TextFlow::Wrap : TextFlow::Lines,
            label.shrinkToFit ? label.minFontScale : 1.0f};
}

Rect labelRect(const Text& label, const RectTransform* rect) {
    if (rect) return rect->rect();
    return {-kCanvasWidth * 0.5f, -label.fontSize, kCanvasWidth, label.fontSize * 2.0f};
}

namespace {
void collectCompanions(const SceneObject& o, const Text& label, const SceneObject* group,
                       const std::function<std::string(const Text&)>& textOf,
                       std::vector<TextCompanion>& out) {
    // An object that is dead or about to be destroyed takes its whole subtree out of the search.
    // Inactive ones are not skipped, so hidden labels count towards the common size.
    if (!o.alive() || o.destroyPending()) return;
    const RectTransform* rect = o.get<RectTransform>();
    for (auto& comp : o.components()) {
        const auto* t = dynamic_cast<const Text*>(comp.get());
        // A label must name this very group: one below it that names another group, or none, is
        // passed over. As only the group's subtree is walked, a label outside it is not found.
        if (!t || t == &label || !t->alive() || t->fitGroup.get() != group) continue;
        const std::string text = textOf(*t);
        if (text.empty()) continue;
        const TextBlock b = labelBlock(*t, labelRuns(*t, text), rect != nullptr);
        const Rect box = labelRect(*t, rect);
        out.push_back({b.runs, b.flow, b.minScale, box.w, box.h});
    }
    for (auto& child : o.children()) collectCompanions(*child, label, group, textOf, out);
}
}  // namespace

std::vector<TextCompanion> labelCompanions(const Text& label,
                                           const std::function<std::string(const Text&)>& textOf) {
    std::vector<TextCompanion> out;
    if (const SceneObject* group = label.fitGroup.get()) collectCompanions(*group, label, group, textOf, out);
    return out;
}

TextFace scriptFace(char32_t cp) {
    if (cp >= 0x0E00 && cp <= 0x0E7F) return TextFace::Thai;
    // The first range also holds kana, Han punctuation and the wide space U+3000, so these count
    // as cjk for line breaks and only the noBreakBefore and noBreakAfter sets hold them back.
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF))
        return TextFace::Cjk;
    return TextFace::Latin;
}

TextLayout layoutText(const TextBlock& block, float boxW, float boxH, float pixelsPerUnit,
                      TextMetrics& metrics) {
    return Layouter(block, boxW, boxH, pixelsPerUnit, metrics).run();
}

}  // namespace spin
