#pragma once
// Laying out a block of text in a box: which face draws each character, where lines break,
// and the fit. No drawing and no fonts here: the measures come from a TextMetrics, which the
// painter's font back end provides (backends/sdl/SdlFonts), so the painter and the fit test
// lay out with the very same rules.
//
// Faces follow the script of each character (Latin, Thai, Han and kana); characters of no
// script (digits, punctuation, spaces) take the face of the text around them. A face that
// lacks a character hands it to the Latin face, and that to the fallback face; a character
// none of them has is reported as missing.
//
// Breaks: after spaces; at word ends inside Thai, which writes no spaces between words (they
// come from the system's Thai dictionary); at zero-width spaces (U+200B); after a hyphen; and
// between Han and kana characters, except before closing punctuation, prolonged-sound marks
// and small kana, and after opening brackets.
//
// The fit, for a block that would overflow its box:
//
//   flow       1st                                  2nd                       last resort
//   Wrap       largest size down to the floor at    -                         the floor, wrapped,
//              which the text, wrapped, fits                                  long words broken
//   Lines      largest size down to the floor at    the same, wrapped         ditto
//              which the authored lines fit
//   OneLine    largest size down to the floor at    -                         the floor, cut by the clip
//              which the one line fits
//
// The floor is minScale times each run's size. A block laid out by the last resort, or that
// breaks a word, does not fit (TextLayout::fits), and says why.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

enum class TextFace : uint8_t { Latin, Thai, Cjk, Fallback };

enum class TextFlow : uint8_t { Wrap, Lines, OneLine };

// Another label of a block's fit group (Text::fitGroup), with its box in canvas units: the
// block is drawn no larger than the largest scale at which each of them fits.
struct TextCompanion {
    std::vector<StyledRun> runs;
    TextFlow flow = TextFlow::Wrap;
    float minScale = 1.0f;
    float w = 0.0f, h = 0.0f;
};

// A block of text as the painter gets it.
struct TextBlock {
    std::vector<StyledRun> runs;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    TextFlow flow = TextFlow::Wrap;
    float minScale = 1.0f;  // the floor of the fit; 1: never shrinks
    std::vector<TextCompanion> companions;
};

struct FontMeasures {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below it (positive)
    int lineSkip = 0;  // baseline to baseline
};

// Measures of the faces at pixel sizes, for one interface language (which picks the Han
// face).
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Whether the face has the character; `px` is a size the text is drawn at, so that asking
    // opens no face at a size of its own.
    virtual bool provides(TextFace face, bool bold, int px, char32_t cp) = 0;
    // The shaped advance of the text in that face.
    virtual int width(TextFace face, bool bold, int px, std::string_view text) = 0;
    virtual FontMeasures measures(TextFace face, bool bold, int px) = 0;
};

// A stretch of one line in one face and run.
struct TextSpan {
    size_t run = 0;
    TextFace face = TextFace::Latin;
    bool bold = false;
    int px = 0;
    std::string text;
    int width = 0;
};

struct TextLine {
    std::vector<TextSpan> spans;
    int width = 0;
    FontMeasures measures;  // the largest of its spans'
};

struct TextLayout {
    std::vector<TextLine> lines;
    float scale = 1.0f;  // of the runs' sizes
    int width = 0;       // the widest line
    int height = 0;      // from the first line's top to the last line's bottom
    bool fits = true;
    bool brokenWords = false;       // a word did not fit the width and was broken inside
    std::vector<char32_t> missing;  // characters no face has, once each
};

// The block a label draws: its runs (styled labels parse their markup) with its alignment, and
// its flow and floor. A label without a rectangle (on a stage part) keeps its lines.
std::vector<StyledRun> labelRuns(const Text& label, std::string_view text);
TextBlock labelBlock(const Text& label, std::vector<StyledRun> runs, bool hasRect);
// Where a label lays out: its rectangle, or on a stage part a canvas-wide band two lines high
// centred on the object.
Rect labelRect(const Text& label, const RectTransform* rect);

// The other labels of a label's fit group, each with the text `textOf` gives it (what it
// shows, or will show); empty for a label of no group.
std::vector<TextCompanion> labelCompanions(const Text& label,
                                           const std::function<std::string(const Text&)>& textOf);

// Which face a code point belongs to by its script (Latin for those of no script).
TextFace scriptFace(char32_t cp);

// Lays out `block` in a box of boxW x boxH pixels, sizes scaled by `pixelsPerUnit`.
TextLayout layoutText(const TextBlock& block, float boxW, float boxH, float pixelsPerUnit,
                      TextMetrics& metrics);

}  // namespace spin
