#pragma once
// The six interface languages: the name of each language's button, the code saved in
// "_language" (which also names its table "Languages/" + code) and the button's index in the
// main menu's button lists. The codes are the game's own ("ch", "jp", "in"), not ISO codes:
// saves already hold them.
#include <array>
#include <optional>
#include <string_view>

namespace spin {

struct LanguageCode {
    std::string_view button;
    std::string_view code;
    int index;
    // What the text renderer calls the language (Runtime::setTextLanguage).
    std::string_view textLanguage;
    // The language's name in its own words, for language buttons and drop-down rows: a
    // player who cannot read the current language still finds their own.
    std::string_view ownName;
};

inline constexpr std::array<LanguageCode, 6> kLanguages{{
    {"English", "en", 0, "en", "English"},
    {"Chinese", "ch", 1, "zh", "中文"},
    {"Vietnamese", "vi", 2, "vi", "Tiếng Việt"},
    {"Thai", "th", 3, "th", "ไทย"},
    {"Indonesian", "in", 4, "id", "Bahasa Indonesia"},
    {"Japanese", "jp", 5, "ja", "日本語"},
}};

inline constexpr std::string_view kDefaultLanguage = "en";

std::optional<LanguageCode> languageByButton(std::string_view button);
std::optional<LanguageCode> languageByCode(std::string_view code);

}  // namespace spin
