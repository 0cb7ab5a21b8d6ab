#pragma once
// Runs the real game binary (or a tool beside it) as a player or CI would, and collects what
// it printed and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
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

}  // namespace spin::test
