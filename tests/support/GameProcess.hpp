#pragma once
// Runs the real game binary (or a tool beside it) as a player or CI would, and collects what
// it printed and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace spin::test {

struct GameRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;  // standard output and standard error together
};

inline GameRun runCommand(const std::string& command) {
    GameRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game, headless, playing `script` with its saved state in `dataDir`.
inline GameRun runGame(const std::string& script, const std::string& dataDir, const std::string& options = "") {
    const std::string file = dataDir + "/script.txt";
    std::ofstream(file) << script;
    return runCommand(std::string(SPIN_BINARY) + " --headless --data-dir " + dataDir + " " + options + " --script " +
                      file);
}

inline std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stars of the level that "dump state" describes, as the completion panel gives them
// (0 while the level is not won): every target and gem collected with no ball wasted is 3.
inline int starsInState(const std::string& state) {
    auto field = [&state](const char* name) {
        std::smatch m;
        return std::regex_search(state, m, std::regex(std::string("\"") + name + "\": (-?[0-9]+|true|false)"))
                   ? (m[1] == "true" ? 1 : m[1] == "false" ? 0 : std::stoi(m[1]))
                   : -1;
    };
    if (field("levelCompleted") != 1) return 0;
    if (field("collectedDiamonds") < field("totalGems") || field("collectedGreenPoints") < field("totalGreenPoints"))
        return 1;
    return field("totalMoves") - field("ballsLeft") <= field("totalMovesReqFor3Stars") ? 3 : 2;
}

}  // namespace spin::test
