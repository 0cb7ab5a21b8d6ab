#pragma once
// A real spinshot-server for the game's tests: started on a free loopback port with its
// SQLite store in a folder of its own, stopped (SIGTERM, then SIGKILL) when the test ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/Harness.hpp"

extern char** environ;

namespace spin::test {

class LeaderboardServer {
public:
    // `ownLimits`: the server's default rate limits, as a player meets them; else none, since
    // they would count the tests' bursts against them.
    explicit LeaderboardServer(bool ownLimits = false) {
        const std::string log = folder_.path() + "/server.log";
        const std::string store = "sqlite:" + folder_.path() + "/board.db";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* argv[] = {SPIN_SERVER_BINARY,
                              "--listen",
                              "127.0.0.1:0",
                              "--store",
                              store.c_str(),
                              "--threads",
                              "4",
                              ownLimits ? nullptr : "--rate-per-address",
                              "0",
                              "--rate-per-player",
                              "0",
                              nullptr};
        if (posix_spawn(&pid_, SPIN_SERVER_BINARY, &files, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        for (int i = 0; i < 400 && pid_ > 0 && port_ == 0; ++i) {
            const std::string text = readFile(log);
            const size_t at = text.find("listening on ");
            const size_t end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos)
                port_ = std::stoi(text.substr(text.rfind(':', end) + 1));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~LeaderboardServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // 0 when the server did not start (the log says why).
    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return readFile(folder_.path() + "/server.log"); }

private:
    static std::string readFile(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace spin::test
