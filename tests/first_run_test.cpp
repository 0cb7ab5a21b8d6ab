// A player's whole first run, played by the checked-in automation script through the real
// game: the terms, the language, how to play, the tutorial won, home, then a level of each
// mode. The script leaves dumps along the way; this test reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Harness.hpp"
#include "support/RunGame.hpp"

namespace spin::test {
namespace {

// A file that cannot be opened gives null, and broken JSON gives a discarded value instead of an
// exception. Neither is an object, so a later value() call on the result throws and fails the
// test.
nlohmann::json load(const std::string& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The first object of that name in a scene dump, or null.
const nlohmann::json* findObject(const nlohmann::json& node, const std::string& name) {
    // The search goes depth first and tests a node before its children. The pointer it returns
    // points into the caller's JSON, which must outlive it.
    if (node.is_array()) {
        for (const auto& n : node)
            if (const auto* found = findObject(n, name)) return found;
        return nullptr;
    }
    if (!node.is_object()) return nullptr;
    if (node.value("name", "") == name) return &node;
    for (const auto& [key, value] : node.items())
        if (value.is_array() || value.is_object())
            if (const auto* found = findObject(value, name)) return found;
    return nullptr;
}

// An object that is not in the dump counts as inactive, just like one without an "active" entry.
bool active(const nlohmann::json& scene, const std::string& name) {
    const nlohmann::json* o = findObject(scene, name);
    return o && o->value("active", false);
}

TEST(FirstRun, TermsLanguageTutorialHomeAndALevelOfEachMode) {
    TempFolder dir;
    const std::string source = SPIN_SOURCE_DIR;
    // The script's dumps land in the folder the game runs in.
    const auto here = std::filesystem::current_path();
    // The game inherits the working directory of this process, so it is switched around the run.
    std::filesystem::current_path(dir.path());
    const GameRun run =
        runGame({"--headless", "--data-dir", dir.path() + "/save", "--assets",
                 source + "/tests/fixtures/firstrun", "--script", source + "/tests/scripts/first_run.txt"},
                120.0);
    // Restored before the assertion below: a failed ASSERT leaves the test at once, and later
    // tests in this process would go on in the temporary folder.
    std::filesystem::current_path(here);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string d = dir.path() + "/";

    EXPECT_TRUE(load(d + "terms.json").empty()) << "nothing is saved before the terms are accepted";

    const auto firstEntry = load(d + "first-entry.json");
    // Each default passed to value() differs from what is expected, so a missing key fails the
    // check instead of passing by chance.
    EXPECT_EQ(firstEntry.value("IsFirstTimeGameOpened", 0), 1);
    EXPECT_EQ(firstEntry.value("_language", ""), "th");
    EXPECT_EQ(firstEntry.value("_languageIndex", -1), 3);
    EXPECT_EQ(firstEntry.value("FirstTimeEnterToGameD", ""), "No");
    EXPECT_EQ(firstEntry.value("PlayerName", ""), "Player1337");
    EXPECT_EQ(firstEntry.value("Invincibility", 0), 1);

    const auto tutorial = load(d + "tutorial-won.json");
    // This has to be fatal: tutorial is const, and indexing a const JSON object with a missing key
    // is undefined.
    ASSERT_TRUE(tutorial.contains("Controller")) << tutorial.dump();
    const auto& controller = tutorial["Controller"][0];
    EXPECT_TRUE(controller.value("levelCompleted", false)) << controller.dump();
    EXPECT_TRUE(controller.value("isInTutorial", false));

    const auto home = load(d + "home.json");
    // The default is -1 because the expected value is 0: a key that was never written must not
    // pass for a stored 0.
    EXPECT_EQ(home.value("Tutorial", -1), 0) << "the second entry leaves the tutorial";
    EXPECT_FALSE(home.contains("Levels")) << "the tutorial opens no level";

    const auto classic = load(d + "after-classic.json");
    EXPECT_EQ(classic.value("Levels", 0), 1);
    // Records count from zero, so the first level is under _0. Only a lower bound is checked here,
    // while the progress count beside it must be exact.
    EXPECT_GE(classic.value("NormalMode_GameLevelData_0", 0), 1);
    EXPECT_EQ(classic.value("CurrentLevel", 0), 1);
    const auto classicScene = load(d + "home-classic.json");
    // The panel is shared by both modes; the header tells which mode's grid was reopened, so one
    // must be on and the other off.
    EXPECT_TRUE(active(classicScene, "LevelSelectionPanel")) << "home reopens the grid";
    EXPECT_TRUE(active(classicScene, "NormalModeHeader"));
    EXPECT_FALSE(active(classicScene, "TimeModeHeader"));

    const auto time = load(d + "after-time.json");
    EXPECT_EQ(time.value("UnlockCountDownMode", 0), 1);
    // Again -1 as the default, so that the balance must really be stored as 0.
    EXPECT_EQ(time.value("Gems", -1), 0);
    EXPECT_EQ(time.value("CountDownLevels", 0), 1);
    EXPECT_GE(time.value("TimeMode_GameLevelData_0", 0), 1);
    const auto timeScene = load(d + "home-time.json");
    EXPECT_TRUE(active(timeScene, "LevelSelectionPanel"));
    EXPECT_TRUE(active(timeScene, "TimeModeHeader"));
    EXPECT_FALSE(active(timeScene, "NormalModeHeader"));
}

}  // namespace
}  // namespace spin::test
