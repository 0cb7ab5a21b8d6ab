// The data folder seen from outside, through the real binary: one copy of the game a folder,
// and a run whose progress will not be saved says so on screen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/prefs/SqlitePreferences.hpp"
#include "support/Harness.hpp"
#include "support/RunGame.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;
using test::readFile;

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Waits until `game` has said `piece` on standard error.
bool waitForLine(test::RunningGame& game, const std::string& piece, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (game.errSoFar().find(piece) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !game.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A second copy on the folder of a running one says so in one line and leaves: it never
// opens the store, so the first copy's state is neither overwritten nor moved aside.
TEST(DataFolder, ASecondCopyLeavesTheFirstOnesStoreAlone) {
    test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    // Without a script a headless copy runs until it is told to stop.
    test::RunningGame first({"--headless", "--data-dir", data});
    ASSERT_TRUE(waitForLine(first, "loaded", 60)) << "the first copy did not start: " << first.errSoFar();
    // Its start has settled once it has recorded the app's activation, a frame or two later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(data + "/events.jsonl") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::set<std::string> files = filesIn(data);

    std::ofstream(dir.path() + "/quit.txt") << "frames 1\nquit\n";
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        std::vector<std::string> args = {"--data-dir", data, "--script", dir.path() + "/quit.txt"};
        if (headless) args.push_back("--headless");
        const test::GameRun second = test::runGame(args, 20.0);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
        EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
        EXPECT_EQ(filesIn(data), files) << "nothing made, moved or removed";
    }

    EXPECT_TRUE(first.running());
    const test::GameRun end = first.stop(SIGTERM);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err.find("preferences:"), std::string::npos) << end.err;

    // Once the first copy is gone the folder is free again.
    const test::GameRun next =
        test::runGame({"--headless", "--data-dir", data, "--script", dir.path() + "/quit.txt"});
    EXPECT_EQ(next.status, 0) << next.err;
}

// A store written by a newer version: the run goes on read-only, says once why in the log,
// and shows it over the scene for a few seconds.
TEST(DataFolder, ARunThatWillNotSaveSaysSoOnScreen) {
    test::TempFolder dir;
    const std::string data = dir.path() + "/data", store = data + "/preferences.sqlite3";
    {
        Log quiet;
        quiet.setEcho(false);
        SqlitePreferences prefs(store, quiet);
        prefs.writeInt("Gems", 40);
    }
    {
        // What a later version of the game would have left.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = readFile(store);
    const std::string script = dir.path() + "/script.txt";
    std::ofstream(script) << "frames 2\ndump scene " << dir.path() << "/early.json\nscreenshot " << dir.path()
                          << "/notice.png\nwait 9\ndump scene " << dir.path() << "/late.json\nquit\n";
    const test::GameRun r = test::runGame({"--headless", "--data-dir", data, "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;

    size_t lines = 0;
    for (size_t at = r.err.find("will not be saved"); at != std::string::npos;
         at = r.err.find("will not be saved", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    EXPECT_NE(r.err.find(store), std::string::npos) << r.err;

    const std::string early = readFile(dir.path() + "/early.json");
    EXPECT_NE(early.find("Progress will not be saved"), std::string::npos);
    EXPECT_NE(early.find(store + " was written by a newer version"), std::string::npos) << early;
    EXPECT_EQ(readFile(dir.path() + "/late.json").find("Progress will not be saved"), std::string::npos)
        << "the notice goes after a few seconds";
    EXPECT_TRUE(readFile(store) == before) << "the newer store is left as it was";
}

}  // namespace
}  // namespace spin
