// A corrupt save through the real binary: every key of the preference catalogue at each of
// its extremes (the lowest and highest whole number, zero, absent, a value of the wrong type),
// then a level played and the menu entered. The game neither crashes nor stalls, says once
// for each key it reads that the value was replaced, and plays with what it can have written.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/persistence/PrefKeys.hpp"
#include "support/Harness.hpp"
#include "support/RunGame.hpp"

namespace spin {
namespace {

// Every key of the catalogue; true for a text.
const std::map<std::string, bool> kCatalogue = {
    {std::string(keys::kGems), false},
    {std::string(keys::kInvincibility), false},
    {std::string(keys::kInvincibilityTime), false},
    {std::string(keys::kLevels), false},
    {std::string(keys::kCountDownLevels), false},
    {std::string(keys::kUnlockCountDownMode), false},
    {std::string(keys::kCurrentLevel), false},
    {std::string(keys::kNormalMode), false},
    {std::string(keys::kTutorial), false},
    {std::string(keys::kTutorialRestart), false},
    {std::string(keys::kGameOverExtraPurchase), false},
    {std::string(keys::kNormalModeRecordPrefix) + "0", false},
    {std::string(keys::kTimeModeRecordPrefix) + "0", false},
    {std::string(keys::kSound), false},
    {std::string(keys::kLanguage), true},
    {std::string(keys::kLanguageDropDownIndex), false},
    {std::string(keys::kLanguageButtonIndex), false},
    {std::string(keys::kIsFirstTimeGameOpened), false},
    {std::string(keys::kFirstTimeEnterToGameD), true},
    {std::string(keys::kFirstTime), false},
    {std::string(keys::kPlayerName), true},
    {std::string(keys::kPlayerScore), false},
    {std::string(keys::kCountryFlag), true},
};

enum class Extreme { Lowest, Zero, Highest, Absent, WrongType };

struct ExtremeCase {
    const char* name;
    Extreme extreme;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

// The script line that gives `key` the extreme, or "" (absent).
std::string prefLine(const std::string& key, bool text, Extreme e) {
    const std::string head = "pref " + key + " ";
    switch (e) {
        case Extreme::Lowest:
            return head + std::to_string(INT_MIN) + "\n";
        case Extreme::Zero:
            return head + "0\n";
        case Extreme::Highest:
            return head + std::to_string(INT_MAX) + "\n";
        case Extreme::Absent:
            return "";
        case Extreme::WrongType:
            return head + (text ? "7" : "\"x\"") + "\n";
    }
    return "";
}

// Every key at the extreme, but those named in `held`, which keep the sound value given.
std::string prefLines(Extreme e, const std::map<std::string, std::string>& held) {
    std::string out;
    for (const auto& [key, text] : kCatalogue) {
        auto h = held.find(key);
        out += h != held.end() ? "pref " + key + " " + h->second + "\n" : prefLine(key, text, e);
    }
    return out;
}

// Only `keys` at the extreme.
std::string prefLinesOf(Extreme e, const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += prefLine(key, kCatalogue.at(key), e);
    return out;
}

struct GameResult {
    test::GameRun game;
    std::string state;  // what "dump state" wrote
};

// The play scene of stage 1, made again (paused, restarted) from what the store holds, then
// played for a few shots. The first frames go by first: a device that has played before
// opens its first level twice ("FirstTime").
const char* kPlay =
    "frames 3\nclick Pause\nclick Restart\nframes 5\n"
    "key Space\nframes 40\nkey Space\nframes 40\nkey Space\nframes 40\nkey Space\nframes 300\n";
// The entry scene, then the menu once the splash has gone (or the terms, when they are asked
// for again).
const char* kMenu = "wait 7\n";

GameResult runWith(const std::vector<std::string>& args, const std::string& script) {
    test::TempFolder dir;
    const std::string file = dir.path() + "/script.txt", state = dir.path() + "/state.json";
    std::ofstream(file) << script << "dump state " << state << "\nquit\n";
    std::vector<std::string> all = {"--headless", "--data-dir", dir.path() + "/data", "--script", file};
    all.insert(all.end(), args.begin(), args.end());
    GameResult r{test::runGame(all, 120.0), ""};
    std::ifstream in(state);
    std::stringstream ss;
    ss << in.rdbuf();
    r.state = ss.str();
    return r;
}

// How often the run said that `key`'s value was replaced.
int corrections(const GameResult& r, const std::string& key) {
    const std::string line = "preferences: \"" + key + "\" holds";
    int n = 0;
    for (size_t at = r.game.err.find(line); at != std::string::npos; at = r.game.err.find(line, at + 1)) ++n;
    return n;
}

int field(const std::string& state, const char* name) {
    std::smatch m;
    if (!std::regex_search(state, m, std::regex(std::string("\"") + name + "\": (-?[0-9]+)"))) return INT_MIN;
    return std::stoi(m[1]);
}

class CorruptSaves : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(CorruptSaves, EveryKeyAtAnExtremePlaysALevelAndEntersTheMenu) {
    const Extreme e = GetParam().extreme;
    struct Route {
        const char* name;
        std::vector<std::string> args;
        std::string script;
    };
    const std::vector<Route> routes = {
        // The keys that decide where a run goes are held sound here, and go to the extreme
        // alone below.
        {"play",
         {"--stage", "1"},
         prefLines(e, {{std::string(keys::kTutorial), "0"}, {std::string(keys::kCurrentLevel), "1"}}) +
             kPlay},
        {"play, from where the keys lead",
         {"--stage", "1"},
         prefLinesOf(e, {std::string(keys::kTutorial), std::string(keys::kCurrentLevel)}) + kPlay},
        {"menu", {}, prefLines(e, {{std::string(keys::kIsFirstTimeGameOpened), "1"}}) + kMenu},
        {"menu, from where the keys lead",
         {},
         prefLinesOf(e, {std::string(keys::kIsFirstTimeGameOpened)}) + kMenu},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const GameResult r = runWith(route.args, route.script);
        ASSERT_EQ(r.game.status, 0) << "-1: killed, or still running when the time ran out\n" << r.game.err;
        for (const auto& [key, text] : kCatalogue) EXPECT_LE(corrections(r, key), 1) << key << " said once";
        if (route.script.find(kPlay) == std::string::npos ||
            r.state.find("\"Controller\"") == std::string::npos)
            continue;
        // A level of the play scene with budgets the game can have given it.
        const int retries = field(r.state, "retryDone");
        EXPECT_GE(retries, 0);
        EXPECT_LE(retries, 2);
        EXPECT_LE(field(r.state, "totalMoves"), field(r.state, "TotalNumberOfMoves") + 2) << r.state;
    }

    // What the play scene read at its start, as it says: the bought retries, the balance.
    const GameResult play = runWith(
        {"--stage", "1"},
        prefLinesOf(e, {std::string(keys::kGameOverExtraPurchase), std::string(keys::kGems)}) + kPlay);
    ASSERT_EQ(play.game.status, 0) << play.game.err;
    const bool corrupt = e == Extreme::Lowest || e == Extreme::Highest || e == Extreme::WrongType;
    EXPECT_EQ(corrections(play, std::string(keys::kGameOverExtraPurchase)), corrupt ? 1 : 0) << play.game.err;
    EXPECT_EQ(field(play.state, "retryDone"), e == Extreme::Highest ? 2 : 0) << play.state;
}

INSTANTIATE_TEST_SUITE_P(Extremes, CorruptSaves,
                         ::testing::Values(ExtremeCase{"Lowest", Extreme::Lowest},
                                           ExtremeCase{"Zero", Extreme::Zero},
                                           ExtremeCase{"Highest", Extreme::Highest},
                                           ExtremeCase{"Absent", Extreme::Absent},
                                           ExtremeCase{"WrongType", Extreme::WrongType}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spin
