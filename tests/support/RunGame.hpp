#pragma once
// Runs the game binary as a player, a script or a second copy would: no shell in between, so
// every argument arrives as it was given (an empty one too). Standard output and standard
// error are kept apart. The run sees no display and no sound card.
#include <sys/types.h>

#include <string>
#include <vector>

namespace spin::test {

struct GameRun {
    int status = -1;  // the exit status; -1 when killed or timed out
    std::string out;
    std::string err;
};

// A copy of the game running in the background until stop().
class RunningGame {
public:
    explicit RunningGame(const std::vector<std::string>& args);
    ~RunningGame();
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Sends `signal` (none: 0) and waits up to `timeoutSeconds` for the end; then kills it.
    GameRun stop(int signal, double timeoutSeconds = 60.0);
    bool running();
    // What it has written to standard error so far.
    std::string errSoFar() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string outFile_, errFile_;
    GameRun result_;
};

// Runs the game to its end (killing it after `timeoutSeconds`).
GameRun runGame(const std::vector<std::string>& args, double timeoutSeconds = 60.0);

}  // namespace spin::test
