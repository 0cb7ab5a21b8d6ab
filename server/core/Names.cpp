/*
 * Turns a raw display name into the form that is stored, or refuses it with a reason.
 * normalizeDisplayName brings the bytes into NFC, decodes them to code points, trims blanks from
 * both ends and checks the length. It then walks what is left once, refusing forbidden characters
 * and piled-up marks while it encodes the result. The small predicates above it sort code points
 * by Unicode category, plus a short list that the categories alone would misjudge.
 */
#include "server/core/Names.hpp"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace spin::server {

namespace {

// More combining marks than this on one character stack into a smear over the row.
constexpr int kMaxMarksPerCharacter = 4;

// Letters and symbols by their category that are drawn as nothing at all.
bool looksBlank(utf8proc_int32_t cp) {
    // Unicode files these under letters or symbols, so a test by category alone would count a name
    // made of them as visible. NFC applies no compatibility mapping, so the halfwidth filler
    // arrives here unchanged.
    switch (cp) {
        case 0x115F:  // Hangul choseong filler
        case 0x1160:  // Hangul jungseong filler
        case 0x3164:  // Hangul filler
        case 0xFFA0:  // halfwidth Hangul filler
        case 0x2800:  // braille pattern blank
            return true;
        default:
            return false;
    }
}

bool isMark(utf8proc_int32_t cp) {
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
            return true;
        default:
            return false;
    }
}

// A letter, digit, punctuation or symbol that leaves ink.
bool isVisible(utf8proc_int32_t cp) {
    if (looksBlank(cp)) return false;
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
            return false;
        default:
            return true;
    }
}

// What is trimmed from the ends. Tabs and line breaks are controls by category, so they are listed
// by value: a trailing newline is trimmed, while one inside the name is refused by isRefused.
bool isBlank(utf8proc_int32_t cp) {
    if (looksBlank(cp)) return true;
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return (cp >= 0x09 && cp <= 0x0D) || cp == 0x85;
    }
}

bool isRefused(utf8proc_int32_t cp) {
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_CC:  // controls, including NUL and line breaks
        case UTF8PROC_CATEGORY_CF:  // format: bidi embeddings, overrides, isolates, marks, ZWJ
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
            return true;
        default:
            return false;
    }
}

std::string codePointName(utf8proc_int32_t cp) {
    // Room for the longest result, U+10FFFF, and its NUL. Short values are padded to four digits,
    // so 7 gives U+0007.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

Result<std::string> normalizeDisplayName(std::string_view raw) {
    utf8proc_uint8_t* mapped = nullptr;
    // Unassigned code points are refused: a later Unicode may give them another normal form.
    utf8proc_ssize_t n = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(raw.data()), static_cast<utf8proc_ssize_t>(raw.size()),
        &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_REJECTNA));
    if (n < 0) {
        return fail(ErrorCode::BadRequest, n == UTF8PROC_ERROR_NOTASSIGNED
                                               ? "display name has an unassigned code point"
                                               : "display name is not valid UTF-8");
    }
    // utf8proc_map allocates the buffer with malloc, so free releases it on every return from here
    // on.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);

    std::vector<utf8proc_int32_t> cps;
    for (utf8proc_ssize_t at = 0; at < n;) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t len = utf8proc_iterate(mapped + at, n - at, &cp);
        if (len <= 0) return fail(ErrorCode::BadRequest, "display name is not valid UTF-8");
        cps.push_back(cp);
        at += len;
    }
    // Trimming comes before the count, so blanks at the ends use up none of the 25. A zero-width
    // space at an end is not blank: it stops the trimming and is refused in the loop below.
    std::size_t begin = 0, end = cps.size();
    while (begin < end && isBlank(cps[begin])) ++begin;
    while (end > begin && isBlank(cps[end - 1])) --end;

    // Code points after composition are counted, not bytes: e followed by U+0301 has become one
    // code point and counts once.
    int count = static_cast<int>(end - begin);
    if (count < kDisplayNameMinCodePoints) return fail(ErrorCode::BadRequest, "display name is empty");
    if (count > kDisplayNameMaxCodePoints) {
        return fail(ErrorCode::BadRequest, "display name is longer than " +
                                               std::to_string(kDisplayNameMaxCodePoints) + " characters");
    }
    std::string out;
    bool visible = false;
    int marks = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (isRefused(cps[i])) {
            return fail(ErrorCode::BadRequest,
                        "display name has a control or format character (" + codePointName(cps[i]) + ")");
        }
        visible = visible || isVisible(cps[i]);
        // Counts marks in a row; any other code point starts again from 0. A base with four marks
        // passes, and a fifth brings marks to 5 and is refused. Marks that NFC merged into their
        // base no longer count.
        marks = isMark(cps[i]) ? marks + 1 : 0;
        if (marks > kMaxMarksPerCharacter) {
            return fail(ErrorCode::BadRequest, "display name stacks more than " +
                                                   std::to_string(kMaxMarksPerCharacter) +
                                                   " combining marks on one character");
        }
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t len = utf8proc_encode_char(cps[i], buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
    }
    if (!visible) return fail(ErrorCode::BadRequest, "display name has nothing visible in it");
    return out;
}

}  // namespace spin::server
