// The game on the desktop against the empty SDL2 program (bench/anchor/EmptySdlApp.cpp), each
// pair measured one after the other in the same run, as separate processes: start to the first
// frame shown; CPU time per frame and peak memory of the engine demo (the sandbox's "demo") and of the
// play scene, each with balls flying. The ratios are the figures; absolute times depend on
// the machine.
//
// The window cases need a display and skip without one. Pin the run to one core:
//   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 2 build/bench/spinshot_bench
//       --benchmark_filter=Desktop
// SPIN_BENCH_GAME=FILE measures another build of the game (and its demo) against the same
// anchor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One run of a program, its standard error read line by line.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) {
            const std::string kv(*e);
            const std::string key = kv.substr(0, kv.find('='));
            const bool overridden = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
                return x.rfind(key + "=", 0) == 0;
            });
            if (!overridden) env.push_back(kv);
        }
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        started_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) end(0.0);
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return pid_ > 0; }

    // Milliseconds from the spawn to the first line containing `marker`; nullopt when the
    // program ended or the time ran out first.
    std::optional<double> waitFor(const std::string& marker, double timeoutSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        size_t scanned = lines_.size();
        for (;;) {
            for (; scanned < lines_.size(); ++scanned)
                if (lines_[scanned].first.find(marker) != std::string::npos)
                    return std::chrono::duration<double, std::milli>(lines_[scanned].second - started_)
                        .count();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !read(static_cast<int>(left))) return std::nullopt;
        }
    }

    // Waits up to `graceSeconds` for the program to end by itself, then asks it to end
    // (SIGTERM, which SDL turns into a window close). Returns its peak resident memory in MB.
    double end(double graceSeconds) {
        if (pid_ <= 0) return 0.0;
        const auto deadline = Clock::now() + std::chrono::duration<double>(graceSeconds);
        bool asked = false;
        for (;;) {
            int status = 0;
            rusage usage{};
            if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
                while (!eof_) read(50);
                pid_ = -1;
                return static_cast<double>(usage.ru_maxrss) / 1024.0;
            }
            if (!asked && Clock::now() >= deadline) {
                kill(pid_, SIGTERM);
                asked = true;
            }
            read(20);
        }
    }

    // The last line containing `marker`.
    std::string lastLine(const std::string& marker) const {
        for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
            if (it->first.find(marker) != std::string::npos) return it->first;
        return {};
    }

private:
    // Reads what is there, waiting up to `ms`; false at the end of the output.
    bool read(int ms) {
        if (eof_) {
            usleep(static_cast<useconds_t>(ms) * 1000);
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        const auto now = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\n') {
                partial_ += buf[i];
                continue;
            }
            lines_.emplace_back(std::move(partial_), now);
            partial_.clear();
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool eof_ = false;
    Clock::time_point started_;
    std::string partial_;
    std::vector<std::pair<std::string, Clock::time_point>> lines_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (driver && *driver);
}

// A data folder for the game, fresh for each benchmark and gone after it.
struct DataFolder {
    fs::path path = fs::temp_directory_path() / ("spinshot-desktop-bench-" + std::to_string(getpid()));
    DataFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataFolder() { fs::remove_all(path); }
};

const std::vector<std::string> kStatsEnv{"SPIN_FRAME_STATS=1"};

std::string binary(const char* override, const char* built) {
    const char* other = std::getenv(override);
    return other && *other ? other : built;
}
std::string gameBinary() { return binary("SPIN_BENCH_GAME", SPIN_BINARY); }
// The game's binary opening its demo instead of the game.
std::vector<std::string> demoCommand() { return {gameBinary(), "--sandbox", "demo"}; }

// Start to first present with the defaults: 0 the game in its window, 1 the game headless
// (against the anchor on the offscreen driver), 2 the demo in its window.
void BM_DesktopStartToFirstPresent(benchmark::State& state) {
    const bool headless = state.range(0) == 1;
    if (!headless && !haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    DataFolder data;
    std::vector<std::string> game =
        state.range(0) == 2 ? demoCommand() : std::vector<std::string>{gameBinary()};
    game.insert(game.end(), {"--data-dir", data.path.string()});
    std::vector<std::string> anchorEnv{};
    if (headless) {
        game.push_back("--headless");
        anchorEnv.push_back("SDL_VIDEODRIVER=offscreen");
    }
    auto once = [&](const std::vector<std::string>& args, const std::vector<std::string>& env) -> double {
        Child c(args, env);
        const auto ms = c.waitFor("first frame presented", 20.0);
        c.end(0.0);
        return ms.value_or(-1.0);
    };
    std::vector<std::string> gameEnv = kStatsEnv;
    once(game, gameEnv);  // the first run after a build reads everything from disk
    std::vector<double> ours, anchor;
    for (auto _ : state) {
        const double a = once({SPIN_ANCHOR_BINARY}, anchorEnv);
        const double o = once(game, gameEnv);
        if (a < 0 || o < 0) {
            state.SkipWithError("a program did not show its first frame");
            return;
        }
        anchor.push_back(a);
        ours.push_back(o);
        state.SetIterationTime(o / 1000.0);
    }
    state.counters["anchor_ms"] = median(anchor);
    state.counters["ours_ms"] = median(ours);
    state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end());
    state.counters["ratio"] = median(ours) / median(anchor);
}
BENCHMARK(BM_DesktopStartToFirstPresent)
    ->ArgName("game_headless_demo")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

struct FrameFigures {
    double p50 = 0, p99 = 0, peakMb = 0;
};

FrameFigures parseFrames(const Child& c, double peakMb) {
    FrameFigures f;
    f.peakMb = peakMb;
    const std::string line = c.lastLine("CPU per frame");
    if (const size_t at = line.find("p50 "); at != std::string::npos)
        f.p50 = std::atof(line.c_str() + at + 4);
    if (const size_t at = line.find("p99 "); at != std::string::npos)
        f.p99 = std::atof(line.c_str() + at + 4);
    return f;
}

// Five seconds of a program in its default window with a ball fired every quarter second,
// against five seconds of the anchor: CPU per frame (p50, p99) and peak memory.
void framesAgainstAnchor(benchmark::State& state, std::vector<std::string> program, const DataFolder& data) {
    if (!haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    constexpr double kSeconds = 5.0;
    const std::string script = (data.path / "balls.txt").string();
    {
        std::ofstream out(script);
        out << "wait 0.5\n";
        for (int i = 0; i < static_cast<int>(kSeconds * 4) - 2; ++i) out << "tap\nwait 0.25\n";
        out << "quit\n";
    }
    program.insert(program.end(), {"--data-dir", data.path.string(), "--script", script});
    {
        // As a player's start after the first: sprites come from the cache, the store exists.
        const std::string first = (data.path / "quit.txt").string();
        std::ofstream(first) << "frames 2\nquit\n";
        std::vector<std::string> once(program.begin(), program.end() - 1);
        once.push_back(first);
        Child(once, {}).end(20.0);
    }
    FrameFigures ours, anchor;
    for (auto _ : state) {
        {
            Child a(
                {SPIN_ANCHOR_BINARY, "--stats", "--frames", std::to_string(static_cast<int>(kSeconds * 60))},
                {});
            anchor = parseFrames(a, a.end(kSeconds + 5.0));
        }
        Child o(program, kStatsEnv);
        ours = parseFrames(o, o.end(kSeconds + 2.0));
        state.SetIterationTime(ours.p50 / 1000.0);
    }
    if (ours.p50 <= 0 || anchor.p50 <= 0) {
        state.SkipWithError("a program gave no frame figures");
        return;
    }
    state.counters["anchor_p50_ms"] = anchor.p50;
    state.counters["anchor_p99_ms"] = anchor.p99;
    state.counters["ours_p50_ms"] = ours.p50;
    state.counters["ours_p99_ms"] = ours.p99;
    state.counters["ratio_p50"] = ours.p50 / anchor.p50;
    state.counters["ratio_p99"] = ours.p99 / anchor.p99;
    state.counters["anchor_peak_MB"] = anchor.peakMb;
    state.counters["ours_peak_MB"] = ours.peakMb;
    state.counters["ratio_peak"] = ours.peakMb / anchor.peakMb;
}

void BM_DesktopDemo(benchmark::State& state) {
    DataFolder data;
    framesAgainstAnchor(state, demoCommand(), data);
}
BENCHMARK(BM_DesktopDemo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The objects of a stage file, counted by their names.
int objectsIn(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (size_t at = text.find("\"name\""); at != std::string::npos; at = text.find("\"name\"", at + 1)) ++n;
    return n;
}

// The play scene on its first stage (0), the lightest, and on the stage with the most
// objects (1).
void BM_DesktopPlayScene(benchmark::State& state) {
    DataFolder data;
    std::vector<std::string> game{gameBinary()};
    int stage = 1, most = -1;
    const fs::path stages = fs::path(SPIN_TEST_ASSET_DIR) / "Stages";
    for (int n = 1; state.range(0) == 1 && fs::exists(stages / ("Stage" + std::to_string(n) + ".json")); ++n)
        if (const int objects = objectsIn(stages / ("Stage" + std::to_string(n) + ".json")); objects > most) {
            most = objects;
            stage = n;
        }
    if (!fs::exists(stages / "Stage1.json"))
        game.insert(game.end(), {"--assets", std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/play"});
    game.insert(game.end(), {"--stage", std::to_string(stage)});
    framesAgainstAnchor(state, game, data);
    state.counters["stage"] = stage;
}
BENCHMARK(BM_DesktopPlayScene)
    ->ArgName("busiest")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
