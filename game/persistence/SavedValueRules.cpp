/*
 * Judges a stored value by its key and returns either nothing, when the value can be used as it
 * stands, or a correction with a replacement and a description of what the key holds. Whole
 * numbers are checked against one table, texts by branches of their own, and a key of neither kind
 * passes unchanged. A correction whose replacement is empty makes the value absent, which is not
 * the same as returning no correction.
 */
#include "game/persistence/SavedValueRules.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "game/frontend/PlayerName.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/stages/StageLoader.hpp"

namespace spin {

namespace {

using Value = Preferences::Value;
using Correction = Preferences::Rules::Correction;

constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
// Follows the language list, so a language added there widens both index rules by itself.
constexpr int32_t kLastLanguage = static_cast<int32_t>(kLanguages.size()) - 1;

// A whole number from lo to hi; outside, the nearer end, or `otherwise` where only one value
// means "yes" and every other one "no".
struct Whole {
    std::string_view key;
    int32_t lo, hi;
    // Empty means the nearer end: a stored 7 becomes 1 under Sound, but 0 under NormalMode, where
    // this is 0.
    std::optional<int32_t> otherwise;
};

// The count is part of the type: an entry beyond 21 does not compile, while a count raised without
// an entry leaves a row with an empty key.
constexpr std::array<Whole, 21> kWholes{{
    {keys::kGems, 0, kMost, {}},
    {keys::kInvincibility, 0, kMost, {}},
    {keys::kInvincibilityTime, 0, kMost, {}},
    {keys::kLevels, 0, kMaxStageNumber, {}},
    {keys::kCountDownLevels, 0, kMaxStageNumber, {}},
    {keys::kUnlockCountDownMode, 0, 1, 0},
    {keys::kCurrentLevel, 1, kMaxStageNumber, {}},
    {keys::kNormalMode, 0, 1, 0},
    {keys::kTutorial, 0, 1, {}},
    {keys::kTutorialRestart, 0, 1, 0},
    {keys::kGameOverExtraPurchase, 0, 2, {}},
    {keys::kSound, 0, 1, {}},
    {keys::kLanguageDropDownIndex, 0, kLastLanguage, {}},
    {keys::kLanguageButtonIndex, 0, kLastLanguage, {}},
    {keys::kIsFirstTimeGameOpened, 0, 1, 1},
    {keys::kFirstTime, 0, 1, {}},
    {keys::kPlayerScore, 0, kMost, {}},
    {keys::kEditorStage, 0, kMost, 0},
    {keys::kPlayerStage, 0, kMost, 0},
    {keys::kPlayerStageFromEditor, 0, 1, 0},
    {keys::kEditorShowsStages, 0, 1, 0},
}};
// The level records, a family of keys (isRecordKey).
constexpr Whole kRecord{"", 0, kMost, {}};

// A text key must stand here to be checked at all. One without its own branch in correctText is
// held only to being a text.
constexpr std::array<std::string_view, 4> kTexts = {keys::kLanguage, keys::kFirstTimeEnterToGameD,
                                                    keys::kPlayerName, keys::kCountryFlag};

// "NormalMode_GameLevelData_" or "TimeMode_GameLevelData_" followed by an index in decimal,
// without sign or leading zeros.
bool isRecordKey(std::string_view key) {
    for (std::string_view prefix : {keys::kNormalModeRecordPrefix, keys::kTimeModeRecordPrefix}) {
        if (!key.starts_with(prefix)) continue;
        const std::string_view index = key.substr(prefix.size());
        // Nine digits reach at most 999999999, which still fits an int32_t. "0" and "12" pass,
        // "07" and an empty index do not.
        return !index.empty() && index.size() <= 9 && (index == "0" || index[0] != '0') &&
               std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

// The result points into this file's constants, so it stays valid for the whole run; null means
// that no whole-number rule applies.
const Whole* wholeRule(std::string_view key) {
    for (const Whole& w : kWholes)
        if (w.key == key) return &w;
    return isRecordKey(key) ? &kRecord : nullptr;
}

std::string range(const Whole& w) {
    return "a whole number from " + std::to_string(w.lo) + " to " + std::to_string(w.hi);
}

std::optional<Correction> correctWhole(const Whole& w, const Value& stored) {
    const auto* n = std::get_if<int32_t>(&stored);
    // A value of another type gets no replacement, even where `otherwise` is set.
    if (!n) return Correction{std::nullopt, range(w)};
    if (*n >= w.lo && *n <= w.hi) return std::nullopt;
    // CurrentLevel 0 becomes 1, its lower end. IsFirstTimeGameOpened -4 becomes 1 through
    // `otherwise`, where the nearer end would have been 0.
    return Correction{w.otherwise.value_or(std::clamp(*n, w.lo, w.hi)), range(w)};
}

std::optional<Correction> correctText(std::string_view key, const Value& stored) {
    const auto* text = std::get_if<std::string>(&stored);
    if (key == keys::kLanguage) {
        if (text && languageByCode(*text)) return std::nullopt;
        std::string codes;
        for (const LanguageCode& l : kLanguages) codes += (codes.empty() ? "" : " ") + std::string(l.code);
        return Correction{std::nullopt, "the code of a language: " + codes};
    }
    if (key == keys::kFirstTimeEnterToGameD) {
        const std::string holds = "the text \"" + std::string(keys::kFirstEntry) + "\" or \"" +
                                  std::string(keys::kEnteredBefore) + "\"";
        if (!text) return Correction{std::nullopt, holds};
        if (*text == keys::kFirstEntry || *text == keys::kEnteredBefore) return std::nullopt;
        return Correction{std::string(keys::kEnteredBefore), holds};
    }
    if (key == keys::kPlayerName) {
        const char* holds = "a player name as the name field keeps it";
        if (!text) return Correction{std::nullopt, holds};
        // The name goes through the name field's own check: unchanged it stands, altered it is
        // replaced by the accepted form, and refused it reads as absent.
        std::optional<std::string> kept = acceptPlayerName(*text);
        if (kept == *text) return std::nullopt;
        return Correction{kept ? std::optional<Value>(*kept) : std::nullopt, holds};
    }
    // CountryFlag: any text; a name that no flag has is no country, as its readers take it.
    if (!text) return Correction{std::nullopt, "a text"};
    return std::nullopt;
}

class SavedValueRules final : public Preferences::Rules {
public:
    std::optional<Correction> correct(std::string_view key, const Value& stored) const override {
        if (const Whole* w = wholeRule(key)) return correctWhole(*w, stored);
        if (std::find(kTexts.begin(), kTexts.end(), key) != kTexts.end()) return correctText(key, stored);
        return std::nullopt;
    }
};

}  // namespace

// The rules object is built on the first call and lives until the program ends, so callers may
// keep the reference.
const Preferences::Rules& savedValueRules() {
    static const SavedValueRules rules;
    return rules;
}

}  // namespace spin
