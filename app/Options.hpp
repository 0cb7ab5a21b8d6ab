#pragma once
// The command line: every option, what it takes, and its one rule for usage errors. A usage
// error prints one line on standard error that names the option and what it takes, and the
// run ends with exit status 2, before anything else has happened.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace spin {

struct Options {
    std::string dataDir;
    std::vector<std::string> assetDirs;  // searched before the packaged assets; earlier ones win
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::array<int, 4> safeInsets{};  // top, right, bottom, left, in window pixels
    bool headless = false;
    uint64_t seed = 1;
    std::string scriptFile;  // empty: no script
    std::string scriptText;  // its contents, read while the options are checked
    std::string recordFile;  // empty: no recording
    // Opened while the options are checked, so that a recording that cannot be written
    // stops the run at its start, not at its end. Filled by writeRecording().
    std::shared_ptr<std::FILE> record;
    int stage = 0;  // 0: the game starts as usual
    bool normalMode = true;
    bool tutorial = false;
    std::string playStage;  // a stage file to bring in and play; empty: none
    std::string ads;        // the house adverts: normal, slow, failing or off; empty: $SPINSHOT_ADS
    std::string server;     // empty: the saved setting, else the leaderboard on this device
    std::string sandbox;    // a sandbox scene to open instead of the game; empty: the game
};

// Parses and checks the command line. Returns the options, or the exit status when the run
// ends here: 0 after --help or --version (printed on `out`), 2 after a usage error (its line
// printed on `err`).
std::variant<Options, int> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err);

// Replaces what the recording file holds with `script`. False when it cannot be written.
bool writeRecording(const Options& options, const std::string& script);

}  // namespace spin
