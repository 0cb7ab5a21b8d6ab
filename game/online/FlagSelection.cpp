/*
 * Joins the saved preference, the flag sprites and the country table, which have the country's
 * name in common. A code leads through the table to a name and from there to a sprite, while the
 * saved name leads to a sprite and then to the menu's image and label. For the label the name is
 * turned back into a code, because translations are keyed by code. Look-ups load the table if it
 * has not been read yet, so callers need not wait for this component's first frame.
 */
#include "game/online/FlagSelection.hpp"

#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/Translate.hpp"
#include "game/online/CountryTable.hpp"
#include "game/online/PlainText.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

Ref<FlagSelection> FlagSelection::instance;

namespace {
constexpr std::string_view kCountryTableAsset = "CountryCodes/cc";
}

void FlagSelection::onCreate() { instance = this; }

void FlagSelection::onFirstFrame() {
    GetCountriesWithCodeValue();
    // The saved choice is kept from visit to visit, so the menu shows it from the start.
    SetFlag();
}

void FlagSelection::GetCountriesWithCodeValue() {
    countryCodesAndNames.clear();
    // Set before the read, so that a missing asset leaves an empty map and later look-ups do not
    // try to read it again.
    tableLoaded_ = true;
    std::optional<std::string> text = runtime().assets().readText(kCountryTableAsset);
    if (!text) {
        runtime().log().error(std::string(kCountryTableAsset) +
                              ": no country table; every flag stays the placeholder");
        return;
    }
    CountryTable table = parseCountryTable(*text);
    if (table.problem) runtime().log().error(std::string(kCountryTableAsset) + ": " + *table.problem);
    // This also runs after a reported problem: the entries before the repeated code remain usable.
    countryCodesAndNames = std::move(table.names);
}

void FlagSelection::ensureTable() {
    if (!tableLoaded_) GetCountriesWithCodeValue();
}

std::string FlagSelection::flagName(Sprite flag) const {
    const SpriteInfo* info = flag ? runtime().assets().spriteInfo(flag) : nullptr;
    return info ? info->name : std::string();
}

void FlagSelection::SetFlag() {
    const std::string saved = runtime().prefs().readText(keys::kCountryFlag, "");
    for (Sprite flag : flagIcons) {
        const std::string name = flagName(flag);
        if (name != saved) continue;
        showCountry(flag, name);
        return;
    }
}

void FlagSelection::showCountry(Sprite flag, std::string_view name) {
    if (Image* img = mainCountryFlagImg.get()) img->sprite = flag;
    if (Text* label = mainCountryFlagName.get()) showName(*label, name);
}

void FlagSelection::showName(Text& label, std::string_view name) {
    const std::string code = GetCountryCode(name);
    // The code AF gives the key "country.AF". A name without a code, or a key the language tables
    // lack, falls through to the plain text below.
    const std::string key = "country." + code;
    if (!code.empty() && GameMultiLang::Fields && GameMultiLang::Fields->contains(key)) {
        translate(label, key);  // and it follows a change of language
        return;
    }
    showPlainText(label, name);
}

std::optional<std::string> FlagSelection::GetCountry(std::string_view key) {
    ensureTable();
    auto it = countryCodesAndNames.find(key);
    if (it == countryCodesAndNames.end()) return std::nullopt;
    return it->second;
}

Sprite FlagSelection::GetFlagIcon(std::string_view key) {
    // Sprites carry names and not codes, hence the detour. The names are compared exactly, so a
    // difference in case or spacing yields the invalid sprite.
    std::optional<std::string> country = GetCountry(key);
    if (!country) return {};
    for (Sprite flag : flagIcons)
        if (flagName(flag) == *country) return flag;
    return {};
}

std::string FlagSelection::GetCountryCode(std::string_view name) {
    ensureTable();
    // With no country saved the name is empty, and without this check it would match a table line
    // such as "XX=", whose name is empty too.
    if (name.empty()) return {};
    // The map is keyed by code, so finding a name means walking it in code order; if two codes
    // share a name, the lower one is returned.
    for (const auto& [code, country] : countryCodesAndNames)
        if (country == name) return code;
    return {};
}

}  // namespace spin
