/*
 * Runs the game binary as a child process and collects its exit status and output. The constructor
 * spawns it with both output streams going to temporary files, running() polls it, and stop()
 * waits for the end and reads the files back. The methods share pid_: positive while a child still
 * has to be reaped, -1 once that is done or when the spawn failed.
 */
#include "RunGame.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace spin::test {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id keeps test processes running side by side apart, the counter the names within
// one: in process 4321 the first game gets spinshot-run-4321-1.out and spinshot-run-4321-2.err.
std::string tempName(const char* what) {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("spinshot-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "." + what))
        .string();
}

}  // namespace

RunningGame::RunningGame(const std::vector<std::string>& args)
    : outFile_(tempName("out")), errFile_(tempName("err")) {
    std::vector<std::string> argStore = {SPIN_BINARY};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // Holds pointers into argStore's strings, so argStore must be complete by now and outlive the
    // spawn. The same goes for envp and envStore below.
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string_view v = *e;
        // Inherited values are dropped, so the two drivers appended below are the only entries of
        // their names.
        if (v.starts_with("SDL_VIDEODRIVER=") || v.starts_with("SDL_AUDIODRIVER=") ||
            v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY="))
            continue;
        envStore.emplace_back(v);
    }
    envStore.emplace_back("SDL_VIDEODRIVER=offscreen");
    envStore.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Files rather than pipes: a game that writes a lot cannot block on a full pipe while nobody
    // reads.
    posix_spawn_file_actions_addopen(&files, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
}

RunningGame::~RunningGame() {
    // The child is ended and reaped before its files are removed.
    if (pid_ > 0) stop(SIGKILL, 10.0);
    std::error_code ec;
    std::filesystem::remove(outFile_, ec);
    std::filesystem::remove(errFile_, ec);
}

bool RunningGame::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // A normal exit with code 3 gives 3; death by a signal gives -1. The child is reaped by now,
    // so pid_ is cleared: the system may give that number to another process.
    result_.status = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

std::string RunningGame::errSoFar() const { return readAll(errFile_); }

GameRun RunningGame::stop(int signal, double timeoutSeconds) {
    if (pid_ > 0 && signal != 0) ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // running() reaps the child and stores its status. For a game that has already ended the loop
    // is skipped, and the earlier status is returned again.
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            result_.status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result_.out = readAll(outFile_);
    result_.err = readAll(errFile_);
    return result_;
}

GameRun runGame(const std::vector<std::string>& args, double timeoutSeconds) {
    RunningGame game(args);
    return game.stop(0, timeoutSeconds);
}

}  // namespace spin::test
