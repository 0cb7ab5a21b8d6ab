// The editor in the real game, driven by an automation script as a player would use it:
// place, pick and drag with the pointer, turn, size, delete, undo, redo (the buttons and the
// keys), the keys and the settings panel, save; the saved stage opens again in the editor, "Try it" plays it
// in the mode chosen and comes back, and the stage tool proves the stage it built.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/editor/EditorStage.hpp"
#include "support/Harness.hpp"
#include "support/RunGame.hpp"
#include "support/Sanitized.hpp"

namespace spin::test {
namespace {

// From a fresh data folder to the editor: the terms, the language, then "Create".
constexpr const char* kToEditor = R"(wait 1
click AcceptTerms
wait 6
click ChooseStartupLanguage
wait 0.5
click Create
frames 3
)";

// The game, headless, playing `script` with its saved state in `dataDir`.
GameRun play(const std::string& script, const std::string& dataDir) {
    const std::string file = dataDir + "/script.txt";
    std::ofstream(file) << script;
    GameRun r = runGame({"--headless", "--data-dir", dataDir, "--script", file}, 120.0);
    r.out += r.err;
    return r;
}

// Backspace `n` times.
std::string eraseKeys(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "key Backspace\n";
    return keys;
}

// A stage position as the tall 1080 x 1920 canvas shows it (EditorScreen::placeStage).
std::string at(float x, float y) {
    const float scale = std::min(0.86f, (1920.0f - 1250.0f) / 880.0f);
    std::ostringstream s;
    s << std::lround(x * scale) << " " << std::lround(175.0f + y * scale);
    return s.str();
}

TEST(EditorScript, BuildsSavesReopensAndTriesAStage) {
    TempFolder data;
    // The new stage: an open ring and a point at (150, 0). Each command gets a few frames,
    // fewer than the judge waits for: this run is about the editing.
    const std::string script =
        std::string(kToEditor) +
        // Drag the point down to (0, -150), on the grid.
        "press " + at(150, 0) + "\nmove " + at(80, -60) + "\nmove " + at(3, -147) + "\nrelease " +
        at(3, -147) +
        "\nframes 2\n"
        // A wall, turned and made longer; a gem, deleted, back, gone, back.
        "click Place:Wall\nframes 2\nclick TurnLeft\nframes 2\nclick Bigger\nframes 2\n"
        "click Place:Diamond\nframes 2\nclick Delete\nframes 2\nclick Undo\nframes 2\n"
        "click Redo\nframes 2\nclick Undo\nframes 2\n"
        // The keys: the gem (picked again) one step out, then turned.
        "press " +
        at(-106, 106) + "\nrelease " + at(-106, 106) +
        "\nframes 2\nkey Up\nframes 2\nkey PageUp\nframes 2\n"
        // Settings: eight balls and five seconds more.
        "click Settings\nframes 2\nclick SettingUp:0\nclick SettingUp:0\n"
        "click SettingUp:1\nclick CloseSettings\nframes 2\n"
        // The ring, picked on its far side, two steps thicker.
        "press " +
        at(-300, 0) + "\nrelease " + at(-300, 0) + "\nframes 2\nclick Thicker\nclick Thicker\nframes 2\n" +
        // A name typed in the top bar's field, the new stage's own erased first.
        "press -70 880\nrelease -70 880\nframes 1\nkey End\n" + eraseKeys(10) +
        "type  Spiral \nkey Enter\nframes 2\nclick Save\nframes 2\nquit\n";
    const GameRun built = play(script, data.path());
    ASSERT_EQ(built.status, 0) << built.out;
    const std::string file = data.path() + "/stages/stage1.json";
    std::string why;
    const auto stage = editor::fromStageFile(readFile(file), &why);
    ASSERT_TRUE(stage) << why << "\n" << built.out;
    EXPECT_EQ(stage->name, "Spiral") << "typed with spaces round it";
    ASSERT_EQ(stage->parts.size(), 4u);
    EXPECT_FLOAT_EQ(stage->parts[0].thickness, 30.0f);
    const editor::Part& point = stage->parts[1];
    EXPECT_EQ(point.tag, "GreenPoint");
    EXPECT_EQ(point.position, (Vec2{0, -150}));
    const editor::Part& wall = stage->parts[2];
    EXPECT_EQ(wall.kind, editor::PartKind::Wall);
    EXPECT_FLOAT_EQ(wall.rotation, 15.0f);
    EXPECT_FLOAT_EQ(wall.length, 250.0f);
    const editor::Part& gem = stage->parts[3];
    EXPECT_EQ(gem.tag, "Diamond");
    EXPECT_FLOAT_EQ(gem.rotation, 15.0f);
    // Placed at 150 from the centre, 135 degrees round, then one grid step out.
    EXPECT_NEAR(gem.position.length(), 175.0f, 1.0f);
    EXPECT_NEAR(std::atan2(gem.position.y, gem.position.x) * 180.0 / 3.14159265, 135.0, 0.5);
    EXPECT_EQ(stage->get(editor::Setting::Moves), 8.0f);
    EXPECT_EQ(stage->get(editor::Setting::Seconds), 35.0f);

    // Back in the editor the saved stage is open; "Try it" plays it, and home comes back.
    const GameRun again =
        play(std::string("wait 6\nclick Create\nframes 3\nkey Tab\nframes 2\nclick Delete\nclick Place:Post\n"
                         "frames 2\nclick Undo\nkey Ctrl+Z\nkey Ctrl+Shift+Z\nkey Ctrl+Y\nkey Ctrl+Z\nframes "
                         "2\nclick TryIt\nframes 2\nclick TryNormal\nwait 1\n"
                         "dump prefs ") +
                 data.path() + "/trying.json\ndump state " + data.path() +
                 "/play.json\nclick Pause\nwait 0.2\nclick BackHome\nframes 10\ndump prefs " + data.path() +
                 "/back.json\nquit\n",
             data.path());
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("scene \"GamePlay\" loaded"), std::string::npos) << again.out;
    const std::string trying = readFile(data.path() + "/trying.json");
    EXPECT_NE(trying.find(R"("PlayerStage": 1)"), std::string::npos) << trying;
    EXPECT_NE(trying.find(R"("NormalMode": 1)"), std::string::npos) << trying;
    EXPECT_NE(readFile(data.path() + "/play.json").find(R"("moves": 8)"), std::string::npos)
        << "the play scene plays the saved stage";
    const std::string back = readFile(data.path() + "/back.json");
    EXPECT_NE(back.find(R"("PlayerStage": 0)"), std::string::npos) << back;
    const size_t last = again.out.rfind("scene \"");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(again.out.substr(last, 16), "scene \"Editor\" l") << again.out;
    // Saved by "Try it": the ring deleted and the post placed, both undone, the delete redone
    // by Ctrl+Shift+Z and the post by Ctrl+Y, the post undone again. Each chord counts: with
    // any one of them unheard the ring would be there, or the post.
    const auto tried = editor::fromStageFile(readFile(file), &why);
    ASSERT_TRUE(tried) << why;
    ASSERT_EQ(tried->parts.size(), 3u);
    EXPECT_EQ(tried->parts[0].tag, "GreenPoint");

    // The stage tool finds a win in normal mode for the stage the script built: a search
    // bound by wall-clock time, which under the sanitizers finds too little to tell.
    if (kSanitized) return;
    FILE* p = popen((std::string(SPIN_STAGE_TOOL) + " verdict " + file +
                     " --search 30 --plays 1 --jobs 2 --cache " + data.path() + "/cache 2>&1")
                        .c_str(),
                    "r");
    ASSERT_TRUE(p);
    std::string verdict;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) verdict.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << verdict;
    // Only a won mode's line has its seconds.
    EXPECT_NE(verdict.find(R"("mode":"normal","seconds")"), std::string::npos) << verdict;
}

TEST(EditorScript, TheStageListBringsInPlaysSendsOutAndDeletes) {
    TempFolder data, files;
    const std::string in = files.path() + "/in.json", bad = files.path() + "/bad.json";
    std::ofstream(in) << R"({ "name": "Mine/../../x", "tag": "Maze",
  "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 3, "TotalTimeInSeconds": 10, "BallShootingSpeed": 2 } ],
  "children": [ { "name": "P", "tag": "GreenPoint", "position": [0, 0],
      "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] } ] })";
    std::ofstream(bad) << R"({ "name": "Bad", "tag": "Maze" })";
    // The path field, on the 1080 x 1920 canvas less the banner's strip.
    const std::string field = "-120 -370";
    // What the field held before is erased first.
    auto typeInto = [&](const std::string& text) {
        const std::string erase = "key End\n" + eraseKeys(100);
        return "press " + field + "\nrelease " + field + "\nframes 1\n" + erase + "type " + text +
               "\nkey Enter\nframes 1\n";
    };
    const std::string script =
        std::string(kToEditor) + "click Stages\nframes 2\n" + typeInto(bad) +
        "click StageImport\nframes 2\n" + typeInto(in) + "click StageImport\nframes 2\n" +
        "click StageExport:1\nframes 2\nclick StagePlay:1\nframes 2\nclick TryTime\nwait 1\ndump prefs " +
        files.path() +
        "/playing.json\nclick Pause\nwait 0.2\nclick BackHome\nframes 5\n"
        "click Stages\nframes 2\nclick StageDelete:1\nframes 2\nclick StageDeleteYes\nframes 2\nquit\n";
    const GameRun r = play(script, data.path());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(bad + " is not a stage the game can play"), std::string::npos) << r.out;
    // Played in the mode chosen for it.
    const std::string playing = readFile(files.path() + "/playing.json");
    EXPECT_NE(playing.find(R"("PlayerStage": 1)"), std::string::npos) << playing;
    EXPECT_NE(playing.find(R"("NormalMode": 0)"), std::string::npos) << playing;
    // Sent out under a name made of the stage's own letters, beside the file it came from.
    EXPECT_EQ(readFile(files.path() + "/Minex.json"), readFile(in));
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/stages/stage1.json")) << "deleted";
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/stages/stage2.json")) << "the bad file was not kept";
}

}  // namespace
}  // namespace spin::test
