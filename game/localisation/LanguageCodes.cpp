/*
 * Looks up a row of kLanguages by button name or by code; an unknown one gives nullopt, so each
 * caller chooses its own fallback.
 */
#include "game/localisation/LanguageCodes.hpp"

namespace spin {

std::optional<LanguageCode> languageByButton(std::string_view button) {
    for (const LanguageCode& l : kLanguages)
        if (l.button == button) return l;
    return std::nullopt;
}

std::optional<LanguageCode> languageByCode(std::string_view code) {
    for (const LanguageCode& l : kLanguages)
        if (l.code == code) return l;
    return std::nullopt;
}

}  // namespace spin
