#include "game/localisation/GameMultiLang.hpp"

#include "game/localisation/LanguageCodes.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void GameMultiLang::onCreate() {
    const bool copy = Instance && Instance.get() != this;
    if (!copy) {
        Instance = this;
        runtime().keepAcrossScenes(&object());
    }
    // A copy still reloads: a scene reached after a drop-down change (which saves the code
    // and restarts) thereby shows the new language.
    LoadLanguage();
    if (copy) runtime().destroy(&object());
}

bool GameMultiLang::LoadLanguage() {
    if (!Fields) Fields.emplace();
    Fields->clear();
    missesLogged_.clear();
    loaded_.clear();

    const std::string code = runtime().prefs().readText(keys::kLanguage, defaultLang);
    if (loadTable(code)) return true;
    if (code != defaultLang) {
        runtime().log().error("language: no table for the saved language \"" + code + "\"; showing \"" +
                              defaultLang + "\" instead");
        loadTable(defaultLang);
    }
    return false;
}

bool GameMultiLang::loadTable(const std::string& code) {
    const std::string path = "Languages/" + code;
    const std::optional<std::string> text = runtime().assets().readText(path);
    if (!text) {
        runtime().log().error("language: the table \"" + path + "\" is missing");
        return false;
    }
    ParsedLanguageTable parsed = parseLanguageTable(*text);
    for (const std::string& problem : parsed.problems)
        runtime().log().error("language: " + path + ": " + problem);
    *Fields = std::move(parsed.entries);
    loaded_ = code;
    addCountryNames(code);
    const auto known = languageByCode(code);
    runtime().setTextLanguage(known ? known->textLanguage : std::string_view(code));
    return true;
}

void GameMultiLang::addCountryNames(const std::string& code) {
    // Generated from the country table (tools/gen_country_names.py), kept apart from the
    // written table; a language without them names the countries in English.
    std::string path = "Languages/Countries/" + code;
    std::optional<std::string> text = runtime().assets().readText(path);
    if (!text && code != kDefaultLanguage) {
        runtime().log().error("language: no country names \"" + path + "\"; they stay in English");
        path = "Languages/Countries/" + std::string(kDefaultLanguage);
        text = runtime().assets().readText(path);
    }
    if (!text) return;
    ParsedLanguageTable parsed = parseLanguageTable(*text);
    for (const std::string& problem : parsed.problems)
        runtime().log().error("language: " + path + ": " + problem);
    Fields->merge(parsed.entries);  // the written table's keys win
}

std::string GameMultiLang::GetTraduction(std::string_view key, Log& log) {
    if (!Fields) {
        // Once, not once a label: every lookup misses until a scene with a GameMultiLang loads.
        if (!unloadedLogged_) {
            unloadedLogged_ = true;
            log.error("language: no table is loaded yet; \"" + std::string(key) +
                      "\" and later lookups show no text");
        }
        return {};
    }
    if (auto it = Fields->find(key); it != Fields->end()) return it->second;
    if (missesLogged_.emplace(key).second)
        log.error("There is no key with name: [" + std::string(key) + "] in your text files");
    return {};
}

void GameMultiLang::forgetTable() {
    Fields.reset();
    loaded_.clear();
    missesLogged_.clear();
    unloadedLogged_ = false;
}

}  // namespace spin
