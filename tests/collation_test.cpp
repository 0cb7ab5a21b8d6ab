// Each language's own order of texts, and the search that sets case and accents aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Harness.hpp"

namespace spin {
namespace {

std::vector<std::string> sorted(Collation& c, const std::string& locale, std::vector<std::string> texts) {
    std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
        return c.sortKey(locale, a) < c.sortKey(locale, b);
    });
    return texts;
}

TEST(Collation, EachLanguageSortsInItsOwnOrderNotByTheBytes) {
    struct Case {
        const char* locale;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Accented letters among their base letters, not after "Z".
        {"en", {"Zambia", "Åland Islands", "Afghanistan"}, {"Afghanistan", "Åland Islands", "Zambia"}},
        // Vietnamese counts "â" as a letter of its own, after every "a".
        {"vi", {"Ấn Độ", "Azerbaijan", "Anh"}, {"Anh", "Azerbaijan", "Ấn Độ"}},
        // A Thai vowel written first sorts by the consonant it follows.
        {"th", {"จีน", "เกาหลีใต้"}, {"เกาหลีใต้", "จีน"}},
        // Chinese by pinyin: de, fa, mei, zhong.
        {"zh", {"中国", "美国", "法国", "德国"}, {"德国", "法国", "美国", "中国"}},
        // Hiragana and katakana by their sounds, together.
        {"ja", {"いぎりす", "アメリカ"}, {"アメリカ", "いぎりす"}},
        {"id", {"belanda", "Austria", "Belgia"}, {"Austria", "belanda", "Belgia"}},
    };
    test::Harness h;
    for (const Case& c : cases)
        EXPECT_EQ(sorted(h.runtime().collation(), c.locale, c.texts), c.expected) << c.locale;
}

TEST(Collation, AnUnknownLocaleStillSorts) {
    test::Harness h;
    EXPECT_EQ(sorted(h.runtime().collation(), "xx-not-a-language", {"b", "a"}),
              (std::vector<std::string>{"a", "b"}));
}

TEST(Collation, SearchSetsCaseAccentsAndKanaKindAside) {
    struct Case {
        const char* text;
        const char* query;
        bool found;
    };
    const Case cases[] = {
        {"Nhật Bản", "nhat", true},   {"Việt Nam", "VIET", true},  {"Côte d'Ivoire", "cote", true},
        {"Curaçao", "curacao", true}, {"ニホン", "にほん", true},  {"中国", "国", true},
        {"ประเทศไทย", "ไทย", true},   {"France", "", true},        {"", "a", false},
        {"France", "germ", false},    {"Nhật Bản", "nhap", false},
    };
    test::Harness h;
    for (const Case& c : cases)
        EXPECT_EQ(h.runtime().collation().contains(c.text, c.query), c.found) << c.text << " / " << c.query;
}

}  // namespace
}  // namespace spin
