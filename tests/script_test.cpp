// The automation script: parsing, and runs of the real binary.
#include "engine/automation/Script.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/automation/Dumps.hpp"
#include "support/Harness.hpp"
#include "support/RunGame.hpp"

using spin::test::GameRun;

namespace {

// The game, headless, playing `script` with its saved state in `dataDir`; what it printed
// comes back in `out`, standard error after standard output.
GameRun runGame(const std::string& script, const std::string& dataDir) {
    const std::string file = dataDir + "/script.txt";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the game opens it. The folder must already exist.
    std::ofstream(file) << script;
    GameRun r = spin::test::runGame({"--headless", "--data-dir", dataDir, "--script", file});
    r.out += r.err;
    return r;
}

}  // namespace

using namespace spin;

// The comment line yields no command, so eleven lines give ten. A wait is stored as frames at 60 a
// second: 0.5 s becomes 30. A trailing comment is dropped after `frames 3`, but after `type` the
// hash belongs to the text.
TEST(ScriptParse, AGoodScript) {
    ScriptError err;
    auto cmds = parseScript(
        "# comment\nwait 0.5\nframes 3 # trailing\nclick Play\ntap\ntype a # b\n"
        "press 10 -20\ndump prefs out.json\ndump scene\nscreenshot s.png\nquit\n",
        &err);
    // Asserted, not just expected, because the lines below read through the result.
    ASSERT_TRUE(cmds) << err.message;
    ASSERT_EQ(cmds->size(), 10u);
    EXPECT_EQ((*cmds)[0].frames, 30);
    EXPECT_EQ((*cmds)[1].frames, 3);
    EXPECT_EQ((*cmds)[2].text, "Play");
    EXPECT_EQ((*cmds)[4].text, "a # b");
    EXPECT_EQ((*cmds)[5].position, (Vec2{10, -20}));
    EXPECT_EQ((*cmds)[6].text, "out.json");
}

struct BadLine {
    const char* script;
    // Counted from 1, with blank lines included.
    int line;
    // Only a part of the message, so its wording can grow around it.
    const char* message;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLine) {
    ScriptError err;
    EXPECT_FALSE(parseScript(GetParam().script, &err));
    EXPECT_EQ(err.line, GetParam().line);
    EXPECT_NE(err.message.find(GetParam().message), std::string::npos) << err.message;
}

// Several cases sit on an edge. 2147483648 is one more than a 32-bit integer holds. 1e300 is a
// readable number but far too long a wait. The text that is a single quote mark has an opening
// quote and no closing one, and must not be taken for an empty text.
INSTANTIATE_TEST_SUITE_P(
    All, ScriptErrors,
    ::testing::Values(BadLine{"frames 1\njump 3\n", 2, "unknown command \"jump\""},
                      BadLine{"wait -1\n", 1, "wait takes"}, BadLine{"wait soon\n", 1, "wait takes"},
                      BadLine{"\n\nframes 1.5\n", 3, "frames takes"}, BadLine{"click\n", 1, "click takes"},
                      BadLine{"screenshot a.jpg\n", 1, "FILE.png"},
                      BadLine{"dump nothing\n", 1, "dump takes"}, BadLine{"key Shift\n", 1, "key takes"},
                      BadLine{"unfocus now\n", 1, "unfocus takes"}, BadLine{"type\n", 1, "type needs"},
                      BadLine{"wait 1e300\n", 1, "wait takes"},
                      BadLine{"frames 99999999999\n", 1, "frames takes"},
                      BadLine{"pref Gems\n", 1, "pref takes"}, BadLine{"pref Gems lots\n", 1, "pref takes"},
                      BadLine{"pref Gems 2147483648\n", 1, "pref takes"},
                      BadLine{"pref PlayerName \"Ann\n", 1, "pref takes"},
                      BadLine{"pref PlayerName \"\n", 1, "pref takes"}));

// `textValue` tells the two kinds apart: without it the number in `value` counts, and with it the
// text does, even if that text is empty.
TEST(ScriptParse, PrefWritesAWholeNumberOrAText) {
    ScriptError err;
    auto cmds = parseScript(
        "pref Gems 300\npref Levels -2147483648\nkey PageDown\npref PlayerName \"Ann  Lee\" # a name\n"
        "pref Gems \"\"\npref Gems \"12\"\n",
        &err);
    ASSERT_TRUE(cmds) << err.message;
    ASSERT_EQ(cmds->size(), 6u);
    EXPECT_EQ((*cmds)[0].kind, ScriptCommand::Kind::Pref);
    EXPECT_EQ((*cmds)[0].text, "Gems");
    EXPECT_EQ((*cmds)[0].value, 300);
    EXPECT_FALSE((*cmds)[0].textValue);
    // The lowest 32-bit number is still accepted; its digits without the sign would not fit.
    EXPECT_EQ((*cmds)[1].value, INT32_MIN);
    EXPECT_EQ((*cmds)[2].text, "PageDown");
    EXPECT_EQ((*cmds)[3].text, "PlayerName");
    // Both spaces inside the quotes stay, while the comment after the closing quote goes.
    EXPECT_EQ((*cmds)[3].textValue, "Ann  Lee");
    // An absent text would not compare equal to "", so this shows that an empty text was really
    // given.
    EXPECT_EQ((*cmds)[4].textValue, "");
    EXPECT_EQ((*cmds)[5].textValue, "12") << "a number in quotes is a text";
}

// Spaces before the command are skipped and exactly one after `type` separates it from its text.
// What follows is kept to the end of the line, so `type` with two spaces types one space. The
// carriage return of a Windows line ending is not part of the text.
TEST(ScriptParse, TypedTextKeepsItsHashAndItsSpaces) {
    ScriptError err;
    auto cmds = parseScript("   type a#b\ntype  \r\ntype x \nkey Space\nunfocus\n", &err);
    ASSERT_TRUE(cmds) << err.message;
    ASSERT_EQ(cmds->size(), 5u);
    EXPECT_EQ((*cmds)[0].text, "a#b");
    EXPECT_EQ((*cmds)[1].text, " ");  // a Space press, as recorded
    EXPECT_EQ((*cmds)[2].text, "x ");
    EXPECT_EQ((*cmds)[3].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ((*cmds)[4].kind, ScriptCommand::Kind::Unfocus);
}

TEST(Dumps, ADamagedTextDoesNotStopThePreferenceDump) {
    spin::test::Harness h;
    // These two bytes can never occur in UTF-8, so the stored name is not valid text.
    h.runtime().prefs().writeText("PlayerName", "\xff\xfe");
    h.runtime().prefs().writeInt("Gems", 3);
    std::string out;
    EXPECT_NO_THROW(out = dumpPreferences(h.runtime().prefs()));
    // The sound key must still be in the dump beside the damaged one.
    EXPECT_NE(out.find("\"Gems\": 3"), std::string::npos) << out;
}

// Only the outline of the two files is checked, an opening brace and some name, so the game's
// content can change without breaking this test.
TEST(ScriptRun, DumpsPrefsAndScene) {
    spin::test::TempFolder dir;
    GameRun r = runGame("frames 5\ndump prefs " + dir.path() + "/prefs.json\ndump scene " + dir.path() +
                            "/scene.json\nquit\n",
                        dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream prefs(dir.path() + "/prefs.json");
    std::stringstream ps;
    ps << prefs.rdbuf();
    EXPECT_EQ(ps.str().front(), '{');
    std::ifstream scene(dir.path() + "/scene.json");
    std::stringstream ss;
    ss << scene.rdbuf();
    EXPECT_NE(ss.str().find("\"name\""), std::string::npos);
}

// A dump that cannot be written stops the run with status 2, naming the file and why, as
// any failed command does: on a full disk (/dev/full takes nothing) it used to end with 0 and
// an empty file.
TEST(ScriptRun, ADumpThatCannotBeWrittenStopsWithStatusTwo) {
    spin::test::TempFolder dir;
    struct Case {
        std::string file;
        const char* why;
    };
    // The two files fail at different moments: /dev/full can be opened but refuses the data, while
    // a file in a missing folder cannot even be opened.
    for (const Case& c : {Case{"/dev/full", "No space left on device"},
                          Case{dir.path() + "/missing/out.json", "No such file or directory"}}) {
        for (const char* what : {"prefs", "scene", "state"}) {
            SCOPED_TRACE(c.file + ": dump " + what);
            GameRun r =
                runGame("frames 2\ndump " + std::string(what) + " " + c.file + "\nquit\n", dir.path());
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.out.find("script.txt:2: cannot write " + c.file + ": " + c.why), std::string::npos)
                << r.out;
        }
    }
}

TEST(ScriptRun, QuitEndsAWindowedRun) {
    spin::test::TempFolder dir;
    const std::string file = dir.path() + "/script.txt";
    // The 30 frames give the window time to show a picture before the run ends.
    std::ofstream(file) << "frames 30\nquit\n";
    // A window on SDL's offscreen driver, which says when it shows its first frame.
    ::setenv("SPIN_FRAME_STATS", "1", 1);
    // The game inherits the variable set above, which is removed again afterwards so that later
    // runs do not print the statistics. The 60 s limit turns a run that never quits into status -1
    // instead of a hanging test.
    const GameRun r = spin::test::runGame({"--data-dir", dir.path(), "--script", file}, 60.0);
    ::unsetenv("SPIN_FRAME_STATS");
    EXPECT_EQ(r.status, 0) << "-1: still running when the time ran out\n" << r.err;
    EXPECT_NE(r.err.find("drawing with"), std::string::npos) << "not a windowed run: " << r.err;
    EXPECT_NE(r.err.find("first frame presented"), std::string::npos) << r.err;
}

TEST(ScriptRun, AnUnknownCommandStopsWithStatusTwo) {
    spin::test::TempFolder dir;
    GameRun r = runGame("frames 1\nfly away\n", dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(":2:"), std::string::npos) << r.out;
}

// This script parses well, since the parser knows no scene and takes any name. The error can only
// come up when the click is carried out, and must end the run just as a parse error does.
TEST(ScriptRun, ClickingAMissingButtonStopsWithStatusTwo) {
    spin::test::TempFolder dir;
    GameRun r = runGame("frames 2\nclick NoSuchButton\nquit\n", dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("NoSuchButton"), std::string::npos) << r.out;
}
