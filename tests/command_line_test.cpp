// The command line, run through the real binary: every usage error is one line naming the
// option and what it takes, with exit status 2, before anything else happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Harness.hpp"
#include "support/RunGame.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

// One row of the table below: what to pass, the exit status to expect and the text to look for.
// The status also picks the checks: 0 looks for `says` on standard output, anything else on
// standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;  // "{dir}" stands for a test folder (see UsageErrors)
    int status;
    const char* says;  // a piece of the one line (or, with status 0, of the output)
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its name and
// not as a dump of its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a fresh fixture for each case, so no run sees the files or the data folder of
// another.
class UsageErrors : public ::testing::TestWithParam<UsageCase> {
public:
    // {dir} holds a file "file.txt", a file "huge.txt" one byte past the most a script may
    // hold (sparse), and an empty folder "empty"; "missing" is not there.
    UsageErrors() {
        // The unnamed stream closes at the end of its statement, so the text is on disk before the
        // next steps; resizing huge.txt below relies on this.
        std::ofstream(root() + "/file.txt") << "frames 1\n";
        std::ofstream(root() + "/huge.txt") << "frames 1\n";
        fs::resize_file(root() + "/huge.txt", 16 * 1024 * 1024 + 1);
        fs::create_directories(root() + "/empty");
    }
    std::string root() const { return folder_.path(); }
    // The constructor leaves this folder unmade on purpose: the test takes its absence afterwards
    // as proof that the run stopped early.
    std::string dataDir() const { return root() + "/data"; }

    // Every run is headless, on its own data folder unless the case names one.
    std::vector<std::string> argsOf(const UsageCase& c) const {
        std::vector<std::string> out = {"--headless"};
        // A second `--data-dir` would itself be a usage error, as DataDirTwice shows, and would
        // hide the one under test. The default is therefore added only when the case does not pass
        // the option.
        if (std::find(c.args.begin(), c.args.end(), "--data-dir") == c.args.end())
            out.insert(out.end(), {"--data-dir", dataDir()});
        for (std::string a : c.args) {
            // Replaces each "{dir}" (5 characters) in a copy, as the table is const:
            // "{dir}/file.txt/run.txt" becomes the root followed by "/file.txt/run.txt". The
            // search restarts from the beginning, so the loop ends only if the root's own path
            // does not contain "{dir}".
            for (size_t at; (at = a.find("{dir}")) != std::string::npos;) a.replace(at, 5, root());
            out.push_back(a);
        }
        return out;
    }

private:
    test::TempFolder folder_;
};

TEST_P(UsageErrors, OneLineAndStatusTwo) {
    const UsageCase& c = GetParam();
    const test::GameRun r = test::runGame(argsOf(c));
    // A wrong status ends the test here, since it decides which of the checks below make sense.
    ASSERT_EQ(r.status, c.status) << r.out << r.err;
    if (c.status == 0) {
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        return;
    }
    EXPECT_EQ(r.out, "");
    // Exactly one newline, so neither a second message nor a usage text may follow the error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.starts_with("spinshot: ")) << r.err;
    // Only a piece is compared, so most seed rows stop at "a whole number" while SeedMissing holds
    // the full range.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dataDir())) << "a usage error stops the run before the data folder is made";
}

// Limits are tried just past their edge: the highest seed is 18446744073709551615, and
// SeedPast64Bits passes one more. The "TakingTheNextOption" rows expect an option not to be
// swallowed as the value of the one before it. ScriptEndless reads a device that has no end, so it
// passes only if reading stops at a limit.
const UsageCase kUsageCases[] = {
    {"Help", {"--help"}, 0, "--data-dir"},
    {"Version", {"--version"}, 0, "spinshot "},
    {"UnknownOption", {"--bogus"}, 2, "unknown option --bogus"},
    {"UnknownShortOption", {"-x"}, 2, "unknown option -x"},
    {"StrayArgument", {"stray"}, 2, "unexpected argument \"stray\""},
    {"SeedMissing", {"--seed"}, 2, "--seed takes a whole number from 0 to 18446744073709551615"},
    {"SeedNegative", {"--seed", "-1"}, 2, "--seed takes a whole number"},
    {"SeedPast64Bits", {"--seed", "18446744073709551616"}, 2, "--seed takes a whole number"},
    {"SeedNotANumber", {"--seed", "abc"}, 2, "--seed takes a whole number"},
    {"SeedTwice", {"--seed", "1", "--seed", "2"}, 2, "--seed takes a whole number"},
    {"SeedTakingTheNextOption", {"--seed", "--fullscreen"}, 2, "--seed takes a whole number"},
    {"WindowTooSmall", {"--window", "10x10"}, 2, "--window takes a size WxH"},
    {"WindowNotASize", {"--window", "540by960"}, 2, "--window takes a size WxH"},
    {"WindowTakingTheNextOption", {"--window", "--data-dir", "{dir}/data"}, 2, "--window takes a size WxH"},
    {"FlagWithAValue", {"--fullscreen=maybe"}, 2, "--fullscreen takes no value"},
    {"ServerNotAnAddress",
     {"--server", "board.example.org"},
     2,
     "--server takes a leaderboard server address"},
    {"ServerWithAPath", {"--server", "http://x/v1"}, 2, "--server takes a leaderboard server address"},
    {"DataDirEmpty", {"--data-dir", ""}, 2, "--data-dir takes a folder"},
    {"DataDirAFile", {"--data-dir", "{dir}/file.txt"}, 2, "--data-dir takes a folder for saved state"},
    {"DataDirTwice", {"--data-dir", "{dir}/a", "--data-dir", "{dir}/b"}, 2, "given more than once"},
    {"ScriptAFolder", {"--script", "{dir}/empty"}, 2, "--script takes a readable script file"},
    {"ScriptMissing", {"--script", "{dir}/missing"}, 2, "--script takes a readable script file"},
    {"ScriptEndless",
     {"--script", "/dev/zero"},
     2,
     "--script takes a readable script file of at most 16 MiB"},
    {"ScriptTooLarge", {"--script", "{dir}/huge.txt"}, 2, "huge.txt is larger than 16 MiB)"},
    {"RecordAFolder", {"--record", "{dir}/empty"}, 2, "--record takes a file"},
    {"RecordBelowAFile", {"--record", "{dir}/file.txt/run.txt"}, 2, "--record takes a file"},
    {"RecordInAMissingFolder", {"--record", "{dir}/missing/run.txt"}, 2, "--record takes a file"},
    {"AssetsMissing", {"--assets", "{dir}/missing"}, 2, "--assets takes a folder of game assets"},
    {"AssetsAFile", {"--assets", "{dir}/file.txt"}, 2, "--assets takes a folder of game assets"},
    {"AssetsWithoutGameAssets", {"--assets", "{dir}/empty"}, 2, "holds none of"},
    {"StageZero", {"--stage", "0"}, 2, "--stage takes a stage number"},
    {"StageNotANumber", {"--stage", "two"}, 2, "--stage takes a stage number"},
    {"ModeWithoutStage", {"--mode", "time"}, 2, "--mode takes normal or time, with --stage"},
    {"ModeUnknown", {"--stage", "2", "--mode", "fast"}, 2, "--mode takes normal or time"},
    {"TutorialWithAStage", {"--tutorial", "--stage", "3"}, 2, "--tutorial takes no value"},
    {"PlayStageWithAStage",
     {"--play-stage", "{dir}/file.txt", "--stage", "3"},
     2,
     "--play-stage takes a stage file"},
    {"PlayStageWithoutAFile", {"--play-stage"}, 2, "--play-stage"},
};

// The row's name becomes the end of the test's name, as in
// All/UsageErrors.OneLineAndStatusTwo/SeedMissing. GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, UsageErrors, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The recording's file is checked at the start, and at the end holds the recording alone.
TEST(CommandLine, ARecordingReplacesWhatItsFileHeld) {
    test::TempFolder dir;
    const std::string script = dir.path() + "/script.txt", record = dir.path() + "/run.txt";
    std::ofstream(script) << "frames 3\nquit\n";
    // Long filler, so that a short recording written over the start without emptying the file
    // would leave a tail of x behind.
    std::ofstream(record) << std::string(10000, 'x');
    const test::GameRun r = test::runGame(
        {"--headless", "--data-dir", dir.path() + "/data", "--script", script, "--record", record});
    ASSERT_EQ(r.status, 0) << r.err;
    // Read only after the run has given its exit status, when the recording is complete.
    std::ifstream in(record);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_TRUE(ss.str().starts_with("# Recorded input")) << ss.str();
    EXPECT_TRUE(ss.str().ends_with("quit\n")) << ss.str();
    // Three in a row, so that a single x within the recording itself does not count as old
    // contents.
    EXPECT_EQ(ss.str().find("xxx"), std::string::npos) << "nothing of the old contents is left";
}

}  // namespace
}  // namespace spin
