/*
 * Turns a typed player name into the form that is stored, or refuses it with a reason. The text is
 * decoded to code points first, so that trimming, the length limit and the hidden-character test
 * work on whole characters and not on bytes. What passes is encoded back to UTF-8 and padded with
 * zeros when it is short. No state is kept between calls.
 */
#include "game/frontend/PlayerName.hpp"

#include <vector>

namespace spin {

namespace {

// Decodes UTF-8, refusing overlong forms, surrogates and values past U+10FFFF.
bool decode(std::string_view s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, cp = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, cp = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, cp = lead & 0x07;
        else
            return false;
        // The last continuation byte sits at i + extra, so this test has to come before the loop
        // reads s[i + k].
        if (i + static_cast<size_t>(extra) >= s.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest value each sequence length may carry, indexed by the count of continuation
        // bytes. The bytes C0 AF give extra = 1 and cp = 0x2F, which is below 0x80, so the text is
        // refused.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Expects a code point that decode let through; it does no range check of its own.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode's White_Space property.
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Control characters (Cc), the format characters (Cf), and the line and paragraph
// separators: none of them shows as a letter, so a name made with them would look like
// another player's name, or like none.
bool isHidden(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    struct Range {
        char32_t from, to;
    };
    static constexpr Range kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const Range& r : kFormat)
        if (c >= r.from && c <= r.to) return true;
    return false;
}

std::optional<std::string> refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> acceptPlayerName(std::string_view typed, std::string* why) {
    std::vector<char32_t> cps;
    if (!decode(typed, cps)) return refuse(why, "it is not valid UTF-8");
    size_t begin = 0, end = cps.size();
    while (begin < end && isSpace(cps[begin])) ++begin;
    while (end > begin && isSpace(cps[end - 1])) --end;
    // Text made only of white space ends here too, since the trimming leaves begin equal to end.
    if (begin == end) return refuse(why, "it is empty");
    if (end - begin > static_cast<size_t>(kMaxPlayerNameLength))
        return refuse(why, "it is longer than " + std::to_string(kMaxPlayerNameLength) + " characters");
    std::string name;
    size_t units = 0;
    for (size_t i = begin; i < end; ++i) {
        // Only the trimmed range is tested: a tab at either end is dropped, while one between
        // letters refuses the name.
        if (isHidden(cps[i])) return refuse(why, "it holds a control or invisible character");
        encode(cps[i], name);
        // Counts UTF-16 units, where a code point from 0x10000 up takes two; the length limit
        // above counts code points instead.
        units += cps[i] >= 0x10000 ? 2 : 1;
    }
    // Pads to at least four units: "Al" becomes "Al00", and a single emoji of two units also gets
    // two zeros.
    for (; units < 4; ++units) name += '0';
    return name;
}

}  // namespace spin
