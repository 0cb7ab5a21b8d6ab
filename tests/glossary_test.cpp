// One word per thing in each language: every text of a language's table (the stage
// instructions and hints among them) says a game thing with the word its glossary names
// (assets/Languages/Glossary), never with one the glossary sets aside. A finding names the
// table, the key and the word.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/LanguageTable.hpp"

namespace spin {
namespace {

LanguageEntries readTable(const std::string& path) {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/assets/Languages/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return parseLanguageTable(std::string(std::istreambuf_iterator<char>(in), {})).entries;
}

icu::UnicodeString lower(const std::string& s) { return icu::UnicodeString::fromUTF8(s).toLower(); }

bool latinLetter(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return u_isalpha(c) && uscript_getScript(c, &status) == USCRIPT_LATIN;
}

// Whether `text` holds `word`, both lower-cased; a word of Latin letters only as a whole word
// (with `endings`, also as the start of one: "drains" says "drain"), while Thai and Han,
// which write no spaces, match anywhere.
bool says(const std::string& text, const std::string& word, bool endings = false) {
    const icu::UnicodeString t = lower(text), w = lower(word);
    for (int32_t at = t.indexOf(w); at >= 0; at = t.indexOf(w, at + 1)) {
        const int32_t end = at + w.length();
        const bool before = at > 0 && latinLetter(t.char32At(at - 1)) && latinLetter(w.char32At(0));
        const bool after = !endings && end < t.length() && latinLetter(t.char32At(end)) &&
                           latinLetter(w.char32At(w.length() - 1));
        if (!before && !after) return true;
    }
    return false;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    for (size_t from = 0; from <= s.size();) {
        const size_t bar = std::min(s.find('|', from), s.size());
        if (bar > from) out.push_back(s.substr(from, bar - from));
        from = bar + 1;
    }
    return out;
}

// The things every glossary names.
constexpr const char* kThings[] = {"gem",   "point",    "orangeTarget",  "hazard", "trap", "launcher",
                                   "stage", "timeMode", "invincibility", "skip",   "retry"};

class Glossary : public ::testing::TestWithParam<LanguageCode> {};

TEST_P(Glossary, NamesEveryThingOnceAndTheTableUsesItsWords) {
    const std::string code(GetParam().code);
    const LanguageEntries glossary = readTable("Glossary/" + code + ".txt");
    const LanguageEntries table = readTable(code + ".txt");
    for (const char* thing : kThings) {
        SCOPED_TRACE(thing);
        auto word = glossary.find(thing);
        ASSERT_NE(word, glossary.end()) << "Glossary/" << code << ".txt names no word for " << thing;
        bool used = false;
        for (const auto& [key, text] : table) used = used || says(text, word->second, true);
        EXPECT_TRUE(used) << code << ".txt never says \"" << word->second
                          << "\": the glossary is out of date";
        auto avoid = glossary.find(std::string(thing) + ".avoid");
        if (avoid == glossary.end()) continue;
        for (const std::string& other : split(avoid->second))
            for (const auto& [key, text] : table)
                EXPECT_FALSE(says(text, other))
                    << code << ".txt, " << key << ": says \"" << other << "\" for " << thing
                    << ", where the glossary's word is \"" << word->second << "\"";
    }
}

TEST(Glossary, WordsMatchWholeInLatinLettersAndAnywhereInThaiAndHan) {
    struct Case {
        const char* text;
        const char* word;
        bool found;
    };
    const Case cases[] = {
        {"LEVEL FAILED", "level", true},
        {"Two levels", "level", false},
        {"Mines end it", "mine", false},
        {"Bẫy sẽ nuốt", "bẫy", true},
        {"bảy quả", "bẫy", false},
        {"กับดักจะกลืน", "กับดัก", true},
        {"收集所有绿色点。", "绿色点", true},
        {"", "gem", false},
    };
    for (const Case& c : cases) EXPECT_EQ(says(c.text, c.word), c.found) << c.text << " / " << c.word;
}

INSTANTIATE_TEST_SUITE_P(Languages, Glossary, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace spin
