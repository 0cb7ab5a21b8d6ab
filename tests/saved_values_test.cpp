// The rule of every saved value: each key of the catalogue holds what the game can have
// written under it; anything else reads as the nearest sound value (absent for the wrong
// type), is said once in the log, and stays in the file until the game writes the key.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/SqlitePreferences.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/persistence/SavedValueRules.hpp"
#include "support/Harness.hpp"

namespace spin {
namespace {

using Value = Preferences::Value;

struct Case {
    std::string key;
    Value stored;
    std::optional<Value> reads;  // empty: reads as absent
};

void PrintTo(const Value& v, std::ostream* os) {
    if (const auto* n = std::get_if<int32_t>(&v))
        *os << *n;
    else
        *os << '"' << std::get<std::string>(v) << '"';
}

class SavedValues : public ::testing::Test {
protected:
    SavedValues() {
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) lines_.emplace_back(line);
        });
        prefs_ = std::make_unique<SqlitePreferences>(folder_.path() + "/prefs.sqlite3", log_);
        prefs_->setRules(&savedValueRules());
    }
    void store(const std::string& key, const Value& v) {
        if (const auto* n = std::get_if<int32_t>(&v))
            prefs_->writeInt(key, *n);
        else
            prefs_->writeText(key, std::get<std::string>(v));
    }
    // What a reader of the key's own type gets, with a default no rule ever gives.
    std::optional<Value> read(const std::string& key, const Value& like) {
        if (!prefs_->exists(key)) return std::nullopt;
        if (std::holds_alternative<int32_t>(like)) return prefs_->readInt(key, INT32_MIN + 7);
        return prefs_->readText(key, "<default>");
    }

    test::TempFolder folder_;
    Log log_;
    std::vector<std::string> lines_;
    std::unique_ptr<SqlitePreferences> prefs_;
};

// The key's own type, for cases that store the wrong one.
Value typeOf(const std::string& key) {
    for (std::string_view text :
         {keys::kLanguage, keys::kFirstTimeEnterToGameD, keys::kPlayerName, keys::kCountryFlag})
        if (key == text) return std::string();
    return 0;
}

TEST_F(SavedValues, EveryKeyReadsAsWhatTheGameCanHaveWritten) {
    const std::string normalRecord = std::string(keys::kNormalModeRecordPrefix) + "4";
    const std::string timeRecord = std::string(keys::kTimeModeRecordPrefix) + "0";
    const std::string text = "x";
    const std::vector<Case> cases = {
        // Counts and balances: never below 0.
        {"Gems", -1, 0},
        {"Gems", INT_MAX, INT_MAX},
        {"Gems", text, std::nullopt},
        {"Invincibility", -3, 0},
        {"InvincibilityTime", INT_MIN, 0},
        {"PlayerScore", -10, 0},
        {"PlayerScore", INT_MAX, INT_MAX},
        {normalRecord, -2, 0},
        {normalRecord, 7, 7},  // a skip with seven gems
        {timeRecord, INT_MAX, INT_MAX},
        // Progress: stage numbers.
        {"Levels", -1, 0},
        {"Levels", INT_MAX, 1000000},
        {"CountDownLevels", 12, 12},
        {"CurrentLevel", 0, 1},
        {"CurrentLevel", INT_MIN, 1},
        {"CurrentLevel", INT_MAX, 1000000},
        {"CurrentLevel", 37, 37},
        // What can be bought.
        {"GameOverExtraPurchase", 200000, 2},
        {"GameOverExtraPurchase", -5, 0},
        {"GameOverExtraPurchase", 1, 1},
        // Flags: their meaning kept.
        {"Tutorial", 9, 1},
        {"Tutorial", -9, 0},
        {"Sound", 5, 1},
        {"Sound", INT_MIN, 0},
        {"FirstTime", INT_MAX, 1},
        {"NormalMode", 5, 0},
        {"NormalMode", -1, 0},
        {"NormalMode", 1, 1},
        {"UnlockCountDownMode", 7, 0},
        {"TutorialRestart", 2, 0},
        {"IsFirstTimeGameOpened", -4, 1},
        {"IsFirstTimeGameOpened", INT_MAX, 1},
        {"IsFirstTimeGameOpened", 0, 0},
        {"IsFirstTimeGameOpened", text, std::nullopt},
        // Languages: six of them.
        {"_language_index", 9, 5},
        {"_languageIndex", -2, 0},
        {"_language", "jp", "jp"},
        {"_language", "../../etc/passwd", std::nullopt},
        {"_language", 5, std::nullopt},
        // Texts.
        {"FirstTimeEnterToGameD", "Yes", "Yes"},
        {"FirstTimeEnterToGameD", "Maybe", "No"},
        {"FirstTimeEnterToGameD", 3, std::nullopt},
        {"PlayerName", "Ann Lee", "Ann Lee"},
        {"PlayerName", "  Al ", "Al00"},
        {"PlayerName", std::string(26, 'x'), std::nullopt},
        {"PlayerName", "Bob\x01", std::nullopt},
        {"PlayerName", INT_MAX, std::nullopt},
        {"CountryFlag", "France", "France"},
        {"CountryFlag", 0, std::nullopt},
        // Keys of no rule read as stored.
        {"LeaderboardServer", 5, 5},
        {std::string(keys::kNormalModeRecordPrefix) + "04", -2, -2},
    };
    for (const Case& c : cases) {
        std::ostringstream name;
        name << c.key << " = ";
        PrintTo(c.stored, &name);
        SCOPED_TRACE(name.str());
        lines_.clear();
        store(c.key, c.stored);
        const Value like = typeOf(c.key);
        EXPECT_EQ(read(c.key, like), c.reads);
        read(c.key, like);
        const bool sound = c.reads == c.stored;
        ASSERT_EQ(lines_.size(), sound ? 0u : 1u) << "said once, and only when corrected";
        if (!sound) {
            EXPECT_NE(lines_[0].find("\"" + c.key + "\""), std::string::npos) << lines_[0];
        }
        prefs_->remove(c.key);
    }
}

TEST_F(SavedValues, ACorrectionIsSaidOnceUntilTheKeyIsWrittenAgain) {
    prefs_->writeInt("GameOverExtraPurchase", 200000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(prefs_->readInt("GameOverExtraPurchase"), 2);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0],
              "preferences: \"GameOverExtraPurchase\" holds 200000, which the game cannot have written (it "
              "holds a whole number from 0 to 2); it reads as 2");
    prefs_->writeInt("GameOverExtraPurchase", -1);
    EXPECT_EQ(prefs_->readInt("GameOverExtraPurchase"), 0);
    EXPECT_EQ(lines_.size(), 2u);
    prefs_->writeInt("GameOverExtraPurchase", 1);
    EXPECT_EQ(prefs_->readInt("GameOverExtraPurchase"), 1);
    EXPECT_EQ(lines_.size(), 2u);

    // What is stored stays as it was until the game writes the key: the file is not changed
    // by reading it.
    prefs_->writeInt("Gems", -7);
    prefs_->flush();
    EXPECT_EQ(prefs_->readInt("Gems"), 0);
    prefs_->setRules(nullptr);
    EXPECT_EQ(prefs_->readInt("Gems"), -7);
}

}  // namespace
}  // namespace spin
