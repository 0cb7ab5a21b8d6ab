#pragma once
// Text as a language orders and matches it, for lists that players read and search (the
// country list). Locales are BCP 47 tags ("en", "vi", "zh", "ja"; LanguageCode::textLanguage);
// an unknown one falls back to the common order of all languages.
#include <string>
#include <string_view>

namespace spin {

class Collation {
public:
    virtual ~Collation() = default;
    // A key whose byte order is the language's own alphabetical order of the texts.
    virtual std::string sortKey(std::string_view locale, std::string_view text) = 0;
    // Whether `text` holds `query` with case, accents and marks set aside ("nhat" finds
    // "Nhật Bản", "にほん" finds "ニホン"), the same in every language: a language's own
    // alphabet may count "â" as a letter of its own, but a player searching types without.
    // An empty query is held by every text.
    virtual bool contains(std::string_view text, std::string_view query) = 0;
};

}  // namespace spin
