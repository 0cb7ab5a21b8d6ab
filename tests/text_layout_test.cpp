// The text layout's rules with measures of a made-up face: every character is half its pixel
// size wide and a line is 1.25 times its size high, so the expected sizes can be worked out
// by hand. The real faces are exercised by the ink tests and the fit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.hpp"

namespace spin {
namespace {

class BoxMetrics final : public TextMetrics {
public:
    bool provides(TextFace face, bool, int, char32_t cp) override {
        if (cp == 0xE000) return false;  // a character no face has
        if (face == TextFace::Thai) return cp == ' ' || (cp >= 0x0E00 && cp <= 0x0E7F);
        return true;
    }
    // Thai marks (U+0E31, U+0E34..U+0E3A, U+0E47..U+0E4E) take no room.
    int width(TextFace, bool, int px, std::string_view text) override {
        int n = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c & 0xC0) == 0x80) continue;
            if (c == 0xE0 && i + 2 < text.size()) {
                const int cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
                if (cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E))
                    continue;
            }
            ++n;
        }
        return n * px / 2;
    }
    FontMeasures measures(TextFace, bool, int px) override { return {px, px / 4, px * 5 / 4}; }
};

std::vector<std::string> lineTexts(const TextLayout& l) {
    std::vector<std::string> out;
    for (const TextLine& line : l.lines) {
        std::string s;
        for (const TextSpan& span : line.spans) s += span.text;
        out.push_back(s);
    }
    return out;
}

struct FitCase {
    const char* name;
    std::string text;
    TextFlow flow;
    float minScale;
    float boxW, boxH;
    float scale;                     // expected
    std::vector<std::string> lines;  // expected
    bool fits = true;
};

class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, LaysOut) {
    const FitCase& c = GetParam();
    TextBlock block;
    block.runs = {{c.text, Color{}, 40.0f, false}};
    block.flow = c.flow;
    block.minScale = c.minScale;
    BoxMetrics m;
    const TextLayout l = layoutText(block, c.boxW, c.boxH, 1.0f, m);
    EXPECT_NEAR(l.scale, c.scale, 1e-4);
    EXPECT_EQ(lineTexts(l), c.lines);
    EXPECT_EQ(l.fits, c.fits);
    if (c.fits) {
        EXPECT_LE(l.width, c.boxW);
        EXPECT_LE(l.height, c.boxH);
    }
}

// Sibling labels of a fit group shrink together: a short caption takes the size its
// tightest companion fits at, down to its own floor, and never grows past its own fit.
TEST(TextFitGroup, ALabelTakesTheScaleOfItsTightestCompanion) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> companions;  // one-line texts, box width
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"alone", {}, "OK", 1.0f},
        {"companions that fit", {{"AB", 400}, {"CD", 400}}, "OK", 1.0f},
        // Ten characters of half their size in 160 pixels: 32 pixels, 0.8 of 40.
        {"one tight companion", {{"AB", 400}, {"ABCDEFGHIJ", 160}}, "OK", 0.8f},
        {"a companion past the floor", {{std::string(30, 'X'), 160}}, "OK", 0.7f},
        // Its own text needs less than the companion allows.
        {"its own fit is tighter", {{"ABCDEFGHIJ", 160}}, "ABCDEFGHIJKLMNOP", 0.5f},
    };
    BoxMetrics m;
    for (const Case& c : cases) {
        TextBlock block;
        block.runs = {{c.text, Color{}, 40.0f, false}};
        block.flow = TextFlow::OneLine;
        block.minScale = 0.5f;
        for (const auto& [text, w] : c.companions)
            block.companions.push_back({{{text, Color{}, 40.0f, false}}, TextFlow::OneLine, 0.7f, w, 60.0f});
        const TextLayout l = layoutText(block, 160.0f, 60.0f, 1.0f, m);
        EXPECT_NEAR(l.scale, c.expected, 1e-4) << c.name;
        EXPECT_TRUE(l.fits) << c.name;
    }
}

// At size 40 a character is 20 wide and a line 50 high, from line to line too.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFit,
    ::testing::Values(
        FitCase{"FitsAsItIs", "Play now", TextFlow::Wrap, 0.7f, 400, 60, 1.0f, {"Play now"}},
        // 160 wide at full size in 140: 35 px (0.875 rounds to 35) is the first size that fits.
        FitCase{
            "OneLineBoxShrinksBeforeItWraps", "Play now", TextFlow::Wrap, 0.7f, 140, 60, 0.85f, {"Play now"}},
        FitCase{"OwnLinesShrinkToo", "Play\nnow", TextFlow::Lines, 0.7f, 60, 120, 0.75f, {"Play", "now"}},
        // 15 characters: beyond the floor on one line, so it wraps, at the largest size that fits.
        FitCase{"OwnLinesWrapBeyondTheFloor",
                "Shop gems today",
                TextFlow::Lines,
                0.7f,
                200,
                90,
                0.9f,
                {"Shop gems", "today"}},
        FitCase{"TallBoxWrapsAtFullSize",
                "Tap to shoot the ball",
                TextFlow::Wrap,
                0.7f,
                260,
                200,
                1.0f,
                {"Tap to shoot", "the ball"}},
        FitCase{"WithoutShrinkingItOnlyWraps",
                "Tap to shoot",
                TextFlow::Wrap,
                1.0f,
                200,
                200,
                1.0f,
                {"Tap to", "shoot"}},
        FitCase{"AWordTooLongEvenAtTheFloorIsBrokenAndReported",
                "Invincibility",
                TextFlow::Wrap,
                0.7f,
                100,
                200,
                0.7f,
                {"Invinci", "bility"},
                false},
        FitCase{"TooTallEvenAtTheFloorIsReported",
                "one two three four",
                TextFlow::Wrap,
                0.7f,
                120,
                40,
                0.7f,
                {"one two", "three", "four"},
                false},
        FitCase{"OneLineNeverBreaks",
                "Player name here",
                TextFlow::OneLine,
                1.0f,
                100,
                60,
                1.0f,
                {"Player name here"},
                false},
        // Thai writes no spaces between words: the breaks come from the Thai dictionary, or
        // from a zero-width space where the text wants one of its own.
        FitCase{"ThaiBreaksBetweenWords", "ลองอีกครั้ง", TextFlow::Wrap, 1.0f, 130, 200, 1.0f, {"ลองอีก", "ครั้ง"}},
        FitCase{"ZeroWidthSpacesBreakToo", "ab\u200bcd", TextFlow::Wrap, 1.0f, 60, 200, 1.0f, {"ab", "cd"}},
        // Two marks on one consonant take no room of their own.
        FitCase{"ThaiMarksStayOnTheirConsonant", "ที่", TextFlow::Wrap, 1.0f, 20, 60, 1.0f, {"ที่"}},
        // Han and kana break anywhere, but not before a full stop or a prolonged-sound mark.
        FitCase{"JapaneseBreaksBetweenCharactersButNotBeforeClosingMarks",
                "スーパーです。",
                TextFlow::Wrap,
                1.0f,
                80,
                200,
                1.0f,
                {"スーパー", "です。"}},
        // Eleven characters a line would leave "す。" alone: the line before lends it one.
        FitCase{"ALoneHanCharacterOnTheLastLineGetsCompany",
                "あいうえおかきくけこす。",
                TextFlow::Wrap,
                1.0f,
                220,
                200,
                1.0f,
                {"あいうえおかきくけ", "こす。"}},
        FitCase{"NewlinesAreKept", "A\nB", TextFlow::Wrap, 1.0f, 400, 200, 1.0f, {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFaces, NeutralCharactersJoinTheirNeighboursAndMissingOnesAreReported) {
    TextBlock block;
    block.runs = {{"ด่าน 12 \uE000\x01", Color{}, 40.0f, false}};
    BoxMetrics m;
    const TextLayout l = layoutText(block, 1000, 200, 1.0f, m);
    ASSERT_EQ(l.lines.size(), 1u);
    // The space takes the Thai face; the digits, which it lacks, go to the Latin face.
    ASSERT_GE(l.lines[0].spans.size(), 2u);
    EXPECT_EQ(l.lines[0].spans[0].face, TextFace::Thai);
    EXPECT_EQ(l.lines[0].spans[0].text, "ด่าน ");
    EXPECT_EQ(l.lines[0].spans[1].text, "12");
    EXPECT_EQ(l.lines[0].spans[1].face, TextFace::Latin);
    EXPECT_EQ(l.missing, (std::vector<char32_t>{0x01, 0xE000}));
}

TEST(TextFaces, ScriptsPickTheirFaces) {
    EXPECT_EQ(scriptFace(U'a'), TextFace::Latin);
    EXPECT_EQ(scriptFace(U'ệ'), TextFace::Latin);
    EXPECT_EQ(scriptFace(U'ก'), TextFace::Thai);
    EXPECT_EQ(scriptFace(U'中'), TextFace::Cjk);
    EXPECT_EQ(scriptFace(U'カ'), TextFace::Cjk);
    EXPECT_EQ(scriptFace(U'！'), TextFace::Cjk);
}

// Real faces measure a line as a whole: each measure rounds down, so a line is wider than
// the sum of its words measured one by one. Wrapping must go by the line as drawn.
class RoundingMetrics final : public TextMetrics {
public:
    bool provides(TextFace, bool, int, char32_t) override { return true; }
    int width(TextFace, bool, int px, std::string_view text) override {
        return static_cast<int>(static_cast<float>(text.size()) * static_cast<float>(px) * 0.55f);
    }
    FontMeasures measures(TextFace, bool, int px) override { return {px, px / 4, px * 5 / 4}; }
};

TEST(TextWrap, GoesByTheWholeLineNotTheSumOfItsWords) {
    TextBlock block;
    block.runs = {{"aa bb cc dd ee ff gg hh ii jj", Color{}, 41.0f, false}};
    RoundingMetrics m;
    for (float w = 120.0f; w <= 500.0f; w += 1.0f) {
        const TextLayout l = layoutText(block, w, 2000.0f, 1.0f, m);
        EXPECT_TRUE(l.fits) << "box " << w;
        EXPECT_FLOAT_EQ(l.scale, 1.0f) << "box " << w << ": wrapping alone fits it";
        EXPECT_LE(static_cast<float>(l.width), w) << "box " << w;
    }
}

}  // namespace
}  // namespace spin
