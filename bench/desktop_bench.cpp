// The game on the desktop against the empty SDL2 program (bench/anchor/EmptySdlApp.cpp), each
// pair measured one after the other in the same run, as separate processes, at the same window
// size (540x960, the default, and 1080x1920, the size the game is drawn for): exec to the first
// frame shown, cold (no sprite drawn yet) and warm; CPU time per frame of the play scene with
// balls flying (its first stage and its busiest), of the menu standing idle and of the engine
// demo; peak memory of each. The ratios are the figures; absolute times depend on the machine.
//
// Peak memory is the child's own high-water mark (VmHWM in /proc/PID/status, read while it
// runs): what wait4 reports for a child of posix_spawn starts from the parent's resident size.
//
// The window cases need a display and skip without one. Pin the run to one core, on a screen
// that holds a 1080x1920 window:
//   xvfb-run -a -s "-screen 0 1200x2000x24" taskset -c 2 build/bench/spinshot_bench
//       --benchmark_filter=Desktop
// SPIN_BENCH_GAME=FILE measures another build of the game (and its demo) against the same
// anchor.
//
// Beside them, the editor: its frame while a part is dragged about, against the same anchor,
// and the time from a stage handed to the stage judge to each part of its verdict on the
// busiest shipped stage, against a headless play of that stage to its win (no display needed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include <thread>
#include <vector>

#include "engine/core/HandOverQueue.hpp"
#include "engine/judge/ProcessJudge.hpp"
#include "platform/Log.hpp"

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
        if (pid_ <= 0) return peakMb();
        const auto deadline = Clock::now() + std::chrono::duration<double>(graceSeconds);
        bool asked = false;
        for (;;) {
            sampleMemory();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                while (!eof_) read(50);
                pid_ = -1;
                return peakMb();
            }
            if (!asked && Clock::now() >= deadline) {
                kill(pid_, SIGTERM);
                asked = true;
            }
            read(20);
        }
    }
    // The highest peak seen so far, in MB.
    double peakMb() const { return static_cast<double>(peakKb_) / 1024.0; }

    // The last line containing `marker`.
    std::string lastLine(const std::string& marker) const {
        for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
            if (it->first.find(marker) != std::string::npos) return it->first;
        return {};
    }

private:
    // The child's own high-water mark of resident memory, which starts at its exec: the last
    // reading before it ends misses at most the last few milliseconds.
    void sampleMemory() {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peakKb_ = std::max(peakKb_, std::atol(line.c_str() + 6));
    }

    // Reads what is there, waiting up to `ms`; false at the end of the output.
    bool read(int ms) {
        if (pid_ > 0) sampleMemory();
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
    long peakKb_ = 0;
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

// A data folder and a sprite cache for the game, fresh for each benchmark and gone after it.
struct DataFolder {
    fs::path path = fs::temp_directory_path() / ("spinshot-desktop-bench-" + std::to_string(getpid()));
    fs::path cache = path / "cache";
    DataFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataFolder() { fs::remove_all(path); }
    // Every run keeps its drawn sprites here, not in the user's own cache. `reportEvery`: the
    // seconds between two frame reports (0: the game's own, ten).
    std::vector<std::string> env(bool stats = true, double reportEvery = 0.0) const {
        std::vector<std::string> e{"XDG_CACHE_HOME=" + cache.string()};
        if (stats) e.push_back("SPIN_FRAME_STATS=1");
        if (stats && reportEvery > 0.0) e.push_back("SPIN_FRAME_STATS_EVERY=" + std::to_string(reportEvery));
        return e;
    }
    // As on a first start: nothing drawn yet.
    void forgetSprites() const { fs::remove_all(cache); }
};

std::string binary(const char* override, const char* built) {
    const char* other = std::getenv(override);
    return other && *other ? other : built;
}
std::string gameBinary() { return binary("SPIN_BENCH_GAME", SPIN_BINARY); }
// The game's binary opening its demo instead of the game.
std::vector<std::string> demoCommand() { return {gameBinary(), "--sandbox", "demo"}; }

std::string sizeArg(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "x" + std::to_string(state.range(0) * 16 / 9);
}

// False (and the benchmark skipped) when the game could not open its window at the size asked
// for: the screen is too small, and the figures would be of another size.
bool openedAtSize(benchmark::State& state, const Child& game) {
    if (game.lastLine("does not fit the screen").empty()) return true;
    state.SkipWithError("the screen cannot hold the window: run Xvfb with -screen 0 1200x2000x24");
    return false;
}

// The objects of a stage file, counted by their names.
int objectsIn(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (size_t at = text.find("\"name\""); at != std::string::npos; at = text.find("\"name\"", at + 1)) ++n;
    return n;
}

// The shipped stage with the most objects.
int busiestStage() {
    const fs::path stages = fs::path(SPIN_TEST_ASSET_DIR) / "Stages";
    int stage = 1, most = -1;
    for (int n = 1; fs::exists(stages / ("Stage" + std::to_string(n) + ".json")); ++n)
        if (const int objects = objectsIn(stages / ("Stage" + std::to_string(n) + ".json")); objects > most) {
            most = objects;
            stage = n;
        }
    return stage;
}

// Exec to the first frame presented at 540x960 or 1080x1920 (argument: the width): the game on
// its busiest stage (as `--stage N`) against the anchor, cold (the player's sprite cache
// emptied before each start: a first start) or warm (the sprites drawn by an earlier start);
// and the peak memory up to that frame.
void BM_DesktopExecToFirstFrame(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const bool cold = state.range(1) == 1;
    DataFolder data;
    const std::string size = sizeArg(state);
    const int stage = busiestStage();
    const std::vector<std::string> game{gameBinary(), "--data-dir", data.path.string(),   "--window",
                                        size,         "--stage",    std::to_string(stage)};
    const std::vector<std::string> anchorArgs{SPIN_ANCHOR_BINARY, "--window", size};
    bool sized = true;
    std::vector<double> oursPeak, anchorPeak;
    auto once = [&](const std::vector<std::string>& args, bool ours) -> double {
        Child c(args, data.env());
        const auto ms = c.waitFor("first frame presented", 30.0);
        (ours ? oursPeak : anchorPeak).push_back(c.end(0.0));
        if (ours) sized = sized && openedAtSize(state, c);
        return ms.value_or(-1.0);
    };
    once(game, true);  // the first run after a build reads everything from disk
    oursPeak.clear();
    std::vector<double> ours, anchor;
    for (auto _ : state) {
        const double a = once(anchorArgs, false);
        if (cold) data.forgetSprites();
        const double o = once(game, true);
        if (!sized) return;
        if (a < 0 || o < 0) {
            state.SkipWithError("a program did not show its first frame");
            return;
        }
        anchor.push_back(a);
        ours.push_back(o);
        state.SetIterationTime(o / 1000.0);
    }
    state.counters["stage"] = stage;
    state.counters["anchor_ms"] = median(anchor);
    state.counters["ours_ms"] = median(ours);
    state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end());
    state.counters["ratio"] = median(ours) / median(anchor);
    // Peak memory up to the first frame: of a first start, when cold.
    state.counters["peak_mb"] = median(oursPeak);
    state.counters["anchor_peak_mb"] = median(anchorPeak);
    state.counters["peak_ratio"] = median(oursPeak) / median(anchorPeak);
}
BENCHMARK(BM_DesktopExecToFirstFrame)
    ->ArgNames({"width", "cold"})
    ->ArgsProduct({{540, 1080}, {1, 0}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// Start to first present headless, against the anchor on the offscreen driver.
void BM_DesktopStartToFirstPresentHeadless(benchmark::State& state) {
    DataFolder data;
    const std::vector<std::string> game{gameBinary(), "--data-dir", data.path.string(), "--headless"};
    auto once = [&](const std::vector<std::string>& args, std::vector<std::string> env) -> double {
        Child c(args, env);
        const auto ms = c.waitFor("first frame presented", 20.0);
        c.end(0.0);
        return ms.value_or(-1.0);
    };
    std::vector<std::string> anchorEnv = data.env(false);
    anchorEnv.push_back("SDL_VIDEODRIVER=offscreen");
    once(game, data.env());
    std::vector<double> ours, anchor;
    for (auto _ : state) {
        const double a = once({SPIN_ANCHOR_BINARY}, anchorEnv);
        const double o = once(game, data.env());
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
    state.counters["ratio"] = median(ours) / median(anchor);
}
BENCHMARK(BM_DesktopStartToFirstPresentHeadless)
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

// A program's run in its window of the benchmark's size against as long a run of the anchor at
// that size: CPU per frame (p50, p99, from the last figures the program gave: those of the
// whole run, or of its last `reportEvery` seconds) and peak memory. `script` drives the program
// and ends it; `prepare` and the script are run before, as a player's earlier starts would (the
// sprites drawn, the store made, the terms accepted).
void framesAgainstAnchor(benchmark::State& state, std::vector<std::string> program, const DataFolder& data,
                         const std::string& script, double seconds, const std::string& prepare = "",
                         double reportEvery = 0.0) {
    if (!haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string size = sizeArg(state);
    program.insert(program.end(), {"--data-dir", data.path.string(), "--window", size, "--script"});
    auto run = [&](const std::string& name, const std::string& text, bool stats, double grace) {
        const std::string file = (data.path / name).string();
        std::ofstream(file) << text;
        std::vector<std::string> args = program;
        args.push_back(file);
        auto c =
            std::make_unique<Child>(args, data.env(stats, reportEvery > 0.0 ? reportEvery : seconds + 60.0));
        const double peak = c->end(grace);
        return std::pair{std::move(c), peak};
    };
    {
        // Twice: a slow first run may not reach what a later one shows.
        auto [first, peak] = run("prepare.txt", prepare + script, false, seconds + 30.0);
        if (!openedAtSize(state, *first)) return;
        run("prepare.txt", script, false, seconds + 10.0);
    }
    FrameFigures ours, anchor;
    for (auto _ : state) {
        {
            Child a({SPIN_ANCHOR_BINARY, "--stats", "--window", size, "--frames",
                     std::to_string(static_cast<int>(seconds * 60))},
                    {});
            anchor = parseFrames(a, a.end(seconds + 5.0));
        }
        auto [o, peak] = run("run.txt", script, true, seconds + 5.0);
        // A script that stopped half-way (its stage lost, no tap area left) measured something
        // else than the play it was written for.
        if (const std::string stopped = o->lastLine("run.txt:"); !stopped.empty()) {
            state.SkipWithError(("the script stopped: " + stopped).c_str());
            return;
        }
        ours = parseFrames(*o, peak);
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

// Five seconds with a ball fired every quarter second.
std::string ballsScript() {
    std::string s = "wait 0.5\n";
    for (int i = 0; i < 18; ++i) s += "tap\nwait 0.25\n";
    return s + "quit\n";
}

void BM_DesktopDemo(benchmark::State& state) {
    DataFolder data;
    framesAgainstAnchor(state, demoCommand(), data, ballsScript(), 5.0);
}
BENCHMARK(BM_DesktopDemo)
    ->ArgName("width")
    ->Arg(540)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The stage played to a win as the tests replay it (tests/levels), and how long that takes;
// empty when there is no such play.
std::string provenWin(int stage, double& seconds) {
    std::ifstream in(fs::path(SPIN_SOURCE_DIR) / "tests" / "levels" /
                     ("Stage" + std::to_string(stage) + ".txt"));
    std::string script;
    long frames = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("dump", 0) == 0) continue;  // the tests' check of the end state
        if (line.rfind("frames ", 0) == 0) frames += std::atol(line.c_str() + 7);
        script += line + "\n";
    }
    seconds = static_cast<double>(frames) / 60.0;
    return frames > 0 ? script : std::string{};
}

// The play scene on its first stage (busiest 0), the lightest, with a ball fired every quarter
// second, and on the stage with the most objects (busiest 1) played to a win as the tests
// replay it: fired blindly, its balls soon hit a mine and the stage is lost. At each size.
void BM_DesktopPlayScene(benchmark::State& state) {
    DataFolder data;
    const int stage = state.range(1) == 1 ? busiestStage() : 1;
    double seconds = 5.0;
    std::string script = state.range(1) == 1 ? provenWin(stage, seconds) : std::string{};
    if (script.empty()) {
        script = ballsScript();
        seconds = 5.0;
    }
    framesAgainstAnchor(state, {gameBinary(), "--stage", std::to_string(stage)}, data, script, seconds);
    state.counters["stage"] = stage;
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_DesktopPlayScene)
    ->ArgNames({"width", "busiest"})
    ->ArgsProduct({{540, 1080}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From the entry scene to the menu standing idle, as every start after the first: the terms
// accepted and the language chosen by an earlier start. The entry shows its splash for five
// seconds; the frame figures are those of the menu alone (the last report, the four seconds
// after the first ten), the peak memory that of the whole run.
// A first start's choices, played once before a measured run so that it starts as every later
// start does: the terms accepted (their panel takes its first second to come up), English
// chosen, the how-to-play closed.
constexpr const char* kFirstStart =
    "wait 1\nclick AcceptTerms\nwait 6.5\nclick English\nwait 0.7\nclick ChooseStartupLanguage\nwait 0.6\n"
    "click CloseHowToPlay\nwait 0.6\n";

void BM_DesktopMenuIdle(benchmark::State& state) {
    DataFolder data;
    framesAgainstAnchor(state, {gameBinary()}, data, "wait 14\nquit\n", 4.0, kFirstStart, 10.0);
}
BENCHMARK(BM_DesktopMenuIdle)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The editor at each size: from the entry to the editor (ten seconds, the first report), then
// five seconds of a part dragged between two places of the grid four times a second, each
// move rebuilding the stage's view (the last report). Each change drops the judging under
// way, so none runs while it is measured.
void BM_DesktopEditor(benchmark::State& state) {
    DataFolder data;
    // The new stage's point at (150, 0) of the stage, as the tall canvas shows it, and 50 further out.
    std::string script = "wait 8\nclick Create\nwait 1.9\npress 114 175\n";
    for (int i = 0; i < 10; ++i) script += "move 152 175\nwait 0.25\nmove 114 175\nwait 0.25\n";
    script += "release 114 175\nquit\n";
    framesAgainstAnchor(state, {gameBinary()}, data, script, 5.0, kFirstStart);
}
BENCHMARK(BM_DesktopEditor)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The busiest shipped stage handed to the stage judge as the editor hands it (the stage tool's
// verdict command, with its usual settings and an empty cache): milliseconds to the checks, to
// both modes decided, and to the whole verdict with the model players' rates. The editor waits
// kJudgeDelay after the last change before it hands a stage over. The anchor: the game played
// headless on that stage to its win, as the tests replay it, exec to exit (the median of five).
void BM_EditorVerdictOnTheBusiestStage(benchmark::State& state) {
    const int stage = busiestStage();
    std::ifstream in(fs::path(SPIN_TEST_ASSET_DIR) / "Stages" / ("Stage" + std::to_string(stage) + ".json"),
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    double seconds = 0.0;
    const std::string win = provenWin(stage, seconds);
    if (text.empty() || win.empty()) {
        state.SkipWithError("the busiest stage or its script is missing");
        return;
    }
    DataFolder data;
    const std::string script = (data.path / "win.txt").string();
    std::ofstream(script) << win << "quit\n";
    double checkedMs = 0, decidedMs = 0, finishedMs = 0, playMs = 0;
    bool won = false;
    for (auto _ : state) {
        {
            // Waited for at once, not polled as Child does: the play takes some tens of ms.
            std::vector<std::string> words{gameBinary(),       "--headless", "--data-dir",
                                           data.path.string(), "--stage",    std::to_string(stage),
                                           "--script",         script};
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t quiet;
            posix_spawn_file_actions_init(&quiet);
            posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            std::vector<double> plays;
            for (int i = 0; i < 5; ++i) {
                const auto began = Clock::now();
                pid_t pid = -1;
                if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) break;
                int status = 0;
                waitpid(pid, &status, 0);
                plays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
            }
            posix_spawn_file_actions_destroy(&quiet);
            playMs = plays.empty() ? 0.0 : median(plays);
        }
        spin::Log log;
        log.setEcho(false);
        spin::HandOverQueue queue(log);
        spin::ProcessJudge::Settings settings = spin::ProcessJudge::stageTool(SPIN_STAGE_TOOL);
        fs::remove_all(data.cache);
        settings.arguments.insert(settings.arguments.end(), {"--cache", (data.cache / "judge").string()});
        spin::ProcessJudge judge(settings, queue);
        const auto started = Clock::now();
        auto since = [&] {
            return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        };
        bool finished = false;
        checkedMs = decidedMs = 0;
        judge.judge(text, [&](const spin::StageVerdict& v) {
            if (v.checked && checkedMs == 0) checkedMs = since();
            if (v.normal.known && v.time.known && decidedMs == 0) decidedMs = since();
            won = v.normal.won && v.time.won;
            if (v.finished) {
                finished = true;
                finishedMs = since();
            }
        });
        while (!finished && since() < 600000.0) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.SetIterationTime(decidedMs / 1000.0);
    }
    state.counters["stage"] = stage;
    state.counters["anchor_play_ms"] = playMs;
    state.counters["checked_ms"] = checkedMs;
    state.counters["decided_ms"] = decidedMs;
    state.counters["finished_ms"] = finishedMs;
    state.counters["won_both"] = won ? 1 : 0;
    state.counters["ratio_decided"] = decidedMs / playMs;
    state.counters["ratio_finished"] = finishedMs / playMs;
}
BENCHMARK(BM_EditorVerdictOnTheBusiestStage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
