/*
 * Runs a table of raw display names through normalizeDisplayName and checks that each comes back
 * in its stored form or is refused as a bad request. Each row becomes a test of its own, and the
 * presence of the stored form decides which of the two checks it gets. The rows cover trimming,
 * composition to NFC, the length limit, and characters that are invisible, reorder text or pile up
 * on a letter.
 */
#include <gtest/gtest.h>

#include <optional>

#include "server/core/Names.hpp"

namespace spin::server {
namespace {

struct NameCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    std::string raw;
    std::optional<std::string> stored;  // nullopt: refused
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, AreTrimmedNormalisedOrRefused) {
    const NameCase& c = GetParam();
    auto name = normalizeDisplayName(c.raw);
    if (!c.stored) {
        // The streamed text is evaluated only when the assertion fails, that is when a name was
        // accepted, so value() is not called on a refusal. The same holds for error() in the other
        // branch.
        ASSERT_FALSE(name) << "accepted as \"" << name.value() << "\"";
        EXPECT_EQ(name.error().code, ErrorCode::BadRequest);
    } else {
        ASSERT_TRUE(name) << name.error().message;
        EXPECT_EQ(name.value(), *c.stored);
    }
}

// Builds names at the limit. Twenty-five times U+00E9 is 50 bytes but 25 code points and passes;
// twenty-five times "e" plus U+0301 is 50 code points that compose to 25, and passes too.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The "nul" row gives the length 6 because a string built from the bare literal would end at the
// NUL and be just "Ana". "stacked_marks" is 25 code points before composition, so it is within the
// length limit and is refused for its marks. The two rows on "x" fix that bound: four marks on a
// letter are kept, five are refused. A filler alone is refused, yet kept between two letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Names,
    testing::Values(
        NameCase{"plain", "Player1337", "Player1337"}, NameCase{"trimmed", "  \t Ana \n", "Ana"},
        NameCase{"trimmed_unicode_spaces", "\u3000Ana\u00A0", "Ana"},
        NameCase{"inner_space_kept", "Ana Lu", "Ana Lu"},
        NameCase{"decomposed_to_nfc", "Jose\u0301", "Jos\u00E9"},
        NameCase{"hangul_composed", "\u1112\u1161\u11AB", "\uD55C"},
        NameCase{"thai_kept", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},
        NameCase{"twenty_five_code_points", repeat("\u00E9", 25), repeat("\u00E9", 25)},
        NameCase{"twenty_six_code_points", repeat("a", 26), std::nullopt},
        NameCase{"counted_after_nfc", repeat("e\u0301", 25), repeat("\u00E9", 25)},
        NameCase{"too_long_after_nfc", repeat("e\u0301", 26), std::nullopt},
        NameCase{"empty", "", std::nullopt}, NameCase{"only_blanks", " \t\u3000 ", std::nullopt},
        NameCase{"inner_newline", "Ana\nLu", std::nullopt},
        NameCase{"nul", std::string("Ana\0Lu", 6), std::nullopt},
        NameCase{"escape", "Ana\x1b[31m", std::nullopt},
        NameCase{"right_to_left_override", "Ana\u202Egnp.exe", std::nullopt},
        NameCase{"left_to_right_isolate", "\u2066Ana\u2069", std::nullopt},
        NameCase{"right_to_left_mark", "Ana\u200F", std::nullopt},
        NameCase{"zero_width_space", "A\u200Bna", std::nullopt},
        NameCase{"line_separator", "Ana\u2028Lu", std::nullopt},
        NameCase{"private_use", "Ana\uE000", std::nullopt}, NameCase{"invalid_utf8", "Ana\xC3", std::nullopt},
        NameCase{"overlong_utf8", "\xC0\xAF", std::nullopt},
        NameCase{"unassigned", "Ana\u0378", std::nullopt}, NameCase{"hangul_filler", "\u3164", std::nullopt},
        NameCase{"hangul_choseong_filler", "\u115F", std::nullopt},
        NameCase{"hangul_jungseong_filler", "\u1160", std::nullopt},
        NameCase{"halfwidth_hangul_filler", "\uFFA0\uFFA0", std::nullopt},
        NameCase{"braille_blank", "\u2800", std::nullopt},
        NameCase{"lone_grapheme_joiner", "\u034F", std::nullopt},
        NameCase{"only_combining_marks", "\u0301\u0302", std::nullopt},
        NameCase{"stacked_marks", "a" + repeat("\u0301", 24), std::nullopt},
        NameCase{"five_marks_on_one_letter", "x" + repeat("\u0301", 5), std::nullopt},
        NameCase{"four_marks_on_one_letter", "x" + repeat("\u0301", 4), "x" + repeat("\u0301", 4)},
        NameCase{"filler_beside_a_letter_kept", "A\u3164B", "A\u3164B"},
        NameCase{"vietnamese_two_marks", "Nguye\u0302\u0303n", "Nguy\u1EC5n"},
        NameCase{"thai_vowel_and_tone", "\u0E19\u0E49\u0E33", "\u0E19\u0E49\u0E33"},
        NameCase{"symbol_only", "\u2605", "\u2605"}, NameCase{"punctuation_only", "?!", "?!"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace spin::server
