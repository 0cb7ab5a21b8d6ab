// Stages in the real game: the command line opens the play scene as the level grid would, a
// stage that cannot be played sends the player back to the menu, and the solver's scripts
// replay to the wins it found. (Every shipped stage won by its scripts in both modes:
// level_scripts_test.cpp.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "support/Harness.hpp"
#include "support/LevelState.hpp"
#include "support/RunGame.hpp"
#include "support/StageHazards.hpp"

using spin::test::GameRun;
using spin::test::readFile;
using spin::test::runGame;
using spin::test::TempFolder;

namespace fs = std::filesystem;

namespace {

// The game, headless, playing `script` with its saved state in `dataDir`, after `options`.
GameRun play(const std::string& script, const std::string& dataDir, std::vector<std::string> options) {
    // The script is written by a temporary stream, closed before the game starts and reads it. It
    // lies in the data folder, so it goes when the caller's TempFolder does.
    const std::string file = dataDir + "/script.txt";
    std::ofstream(file) << script;
    options.insert(options.end(), {"--headless", "--data-dir", dataDir, "--script", file});
    GameRun r = runGame(options);
    // The error output is put after the normal output, so callers search one text; line order
    // between the two streams is not kept.
    r.out += r.err;
    return r;
}

// The stage tool, with its output and errors together.
GameRun runStageTool(const std::string& arguments) {
    GameRun r;
    // The command goes through the shell, which splits `arguments` at spaces, so a path in it must
    // not contain any. The 2>&1 sends both streams down the one pipe.
    FILE* p = popen((std::string(SPIN_STAGE_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Called only after the pipe is read to its end: a tool still writing could otherwise block or
    // be killed by the closed pipe. A tool ended by a signal has no exit code and gets -1, so it
    // cannot pass for success.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A preference from "dump prefs" output; -1 when it is not there.
int prefValue(const std::string& json, const std::string& key) {
    // Finds whole numbers only, written with one space after the colon. `key` goes into the
    // pattern as it is, so it should contain no regex characters.
    std::smatch m;
    if (std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9]+)"))) return std::stoi(m[1]);
    return -1;
}

}  // namespace

// The three numbers are the preferences expected after launch, in the order they are checked; -1
// stands for a key that is not there, as prefValue returns it.
struct LaunchCase {
    const char* name;
    std::vector<std::string> options;
    int tutorial, currentLevel, normalMode;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, WritesTheLevelGridsKeysAndOpensThePlayScene) {
    const LaunchCase& c = GetParam();
    TempFolder dir;
    const std::string scene = dir.path() + "/scene.json";
    // A few frames pass before the dumps so that the launch options have been acted on. Scene and
    // preferences go to files of their own, which keeps them apart from the game's output.
    GameRun r = play("frames 3\ndump scene " + scene + "\ndump prefs " + dir.path() + "/prefs.json\nquit\n",
                     dir.path(), c.options);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string prefs = readFile(dir.path() + "/prefs.json");
    EXPECT_EQ(prefValue(prefs, "Tutorial"), c.tutorial) << prefs;
    EXPECT_EQ(prefValue(prefs, "CurrentLevel"), c.currentLevel) << prefs;
    EXPECT_EQ(prefValue(prefs, "NormalMode"), c.normalMode) << prefs;
    EXPECT_NE(readFile(scene).find("\"scene\": \"GamePlay\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, Launch,
                         ::testing::Values(LaunchCase{"NormalMode", {"--stage", "4"}, 0, 4, 1},
                                           LaunchCase{
                                               "TimeMode", {"--stage", "7", "--mode", "time"}, 0, 7, 0},
                                           LaunchCase{"Tutorial", {"--tutorial"}, 1, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stage that cannot be played: one line naming it, and the menu, with nothing of the play
// scene left behind.
struct RefusedCase {
    std::string name;
    std::string stageFile;  // written as the player's Stages/Stage3.json; empty: none there
    int stage;
    std::string logged;
    std::function<std::string()> make;  // when set, makes the stage file in the test
};

class RefusedStage : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedStage, IsOneLineAndBackToTheMenu) {
    const RefusedCase& c = GetParam();
    TempFolder dir, own;
    fs::create_directories(own.path() + "/Stages");
    const std::string file = c.make ? c.make() : c.stageFile;
    if (!file.empty()) std::ofstream(own.path() + "/Stages/Stage3.json") << file;
    const std::string scene = dir.path() + "/scene.json";
    GameRun r = play("frames 5\ndump scene " + scene + "\nquit\n", dir.path(),
                     {"--assets", own.path(), "--stage", std::to_string(c.stage)});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string tree = readFile(scene);
    EXPECT_NE(tree.find("\"scene\": \"MainMenu\""), std::string::npos) << tree.substr(0, 200);
    EXPECT_EQ(tree.find("StageParent"), std::string::npos) << "nothing of the play scene is left";
    std::istringstream lines(r.out);
    int errors = 0;
    std::string line, first;
    while (std::getline(lines, line))
        if (line.starts_with("error: ") && errors++ == 0) first = line;
    EXPECT_EQ(errors, 1) << r.out;
    EXPECT_NE(first.find("stage " + std::to_string(c.stage) + " cannot be played"), std::string::npos)
        << first;
    EXPECT_NE(first.find(c.logged), std::string::npos) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, RefusedStage,
    ::testing::Values(
        RefusedCase{"NoSuchStage", "", 4000, "no Stages/Stage4000.json"},
        RefusedCase{"BrokenFile", "{ \"name\": ", 3, "not valid JSON"},
        RefusedCase{"FailsTheChecks",
                    R"({ "name": "Stage3", "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 5,
                                       "TotalTimeInSeconds": 30, "BallShootingSpeed": 2, "StageBackgroundColor": 6 } ],
                                       "children": [ { "name": "P", "tag": "GreenPoint",
                                       "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider" } ] } ] })",
                    3, "/components/0/StageBackgroundColor"}),
    [](const auto& info) { return info.param.name; });

// Files that once crashed or stalled the game (support/StageHazards.hpp).
std::vector<RefusedCase> hazards() {
    std::vector<RefusedCase> out;
    for (auto& h : spin::test::stageHazards()) out.push_back({h.name, "", 3, h.message, h.json});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Hazards, RefusedStage, ::testing::ValuesIn(hazards()),
                         [](const auto& info) { return info.param.name; });

// A stage of the player's own, its targets in a row through the gap: the solver finds a
// three-star win and a win against the clock, and the game replays both with the stage's own
// budgets.
TEST(Solver, FindsWinsInBothModesThatTheGameReplays) {
    TempFolder own, dir;
    fs::create_directories(own.path() + "/Stages");
    std::ofstream(own.path() + "/Stages/Stage2.json") << R"({ "name": "Stage2", "tag": "Maze",
      "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 6, "TotalTimeInSeconds": 30,
                        "MazeRotatingSpeed": 30, "RotatingBallSpeed": 40, "ShootingBallDelay": 0.5, "BallShootingSpeed": 2 } ],
      "children": [
        { "name": "Arc", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 300, "startAngle": 40, "endAngle": 320 } ] },
        { "name": "P", "tag": "GreenPoint", "position": [250, 0],
          "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] },
        { "name": "O", "tag": "OrangePoint", "position": [-150, 0],
          "components": [ { "type": "Image", "sprite": "OrangePoint" }, { "type": "CircleCollider", "radius": 34 } ] },
        { "name": "G1", "tag": "Diamond", "position": [0, 0],
          "components": [ { "type": "Image", "sprite": "Diamond" }, { "type": "CircleCollider", "radius": 34 } ] },
        { "name": "G2", "tag": "Diamond", "position": [150, 0],
          "components": [ { "type": "Image", "sprite": "Diamond" }, { "type": "CircleCollider", "radius": 34 } ] },
        { "name": "G3", "tag": "Diamond", "position": [-250, 0],
          "components": [ { "type": "Image", "sprite": "Diamond" }, { "type": "CircleCollider", "radius": 34 } ] } ] })";
    const std::string tool =
        "--assets " + own.path() + " solve 2 --look-ahead 0 --budget 240 --cache " + dir.path() + "/cache";
    GameRun solved = runStageTool(tool + " --mode both --out-dir " + dir.path() + "/levels");
    ASSERT_EQ(solved.status, 0) << solved.out;
    EXPECT_NE(solved.out.find("stage 2 normal: 3 stars with 6 balls"), std::string::npos) << solved.out;
    for (const std::string mode : {"normal", "time"}) {
        SCOPED_TRACE(mode);
        const std::string script =
            dir.path() + (mode == "normal" ? "/levels/Stage2.txt" : "/levels/time/Stage2.txt");
        TempFolder data;
        GameRun played = runGame({"--headless", "--data-dir", data.path(), "--assets", own.path(), "--stage",
                                  "2", "--mode", mode, "--script", script});
        ASSERT_EQ(played.status, 0) << played.out;
        EXPECT_NE(played.out.find("\"levelCompleted\": true"), std::string::npos) << played.out;
        if (mode == "normal")
            EXPECT_EQ(spin::test::starsInState(played.out), 3) << played.out;
        else
            EXPECT_EQ(played.out.find("\"TotalDevidedParts\": 0,"), std::string::npos)
                << "won before the clock ran out";
    }
    // A second search finds the script in the cache.
    GameRun again = runStageTool(tool + " --out " + dir.path() + "/again.txt");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("(cached)"), std::string::npos) << again.out;
    EXPECT_EQ(readFile(dir.path() + "/again.txt"), readFile(dir.path() + "/levels/Stage2.txt"));
}
