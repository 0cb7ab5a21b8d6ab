// spinshot-store-torture: kills writers of the preference store, and the game itself, with
// SIGKILL at random moments, over and over, and checks after every kill that the store opens
// without complaint, lost no write that had been flushed or committed, and holds no part of a
// frame's commit without the rest. Long-running; not part of the test run.
//
//   spinshot-store-torture [--writers N] [--games N] [--binary PATH] [--dir DIR] [--seed N]
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/SqlitePreferences.hpp"
#include "platform/Log.hpp"

namespace {

namespace fs = std::filesystem;
using spin::Log;
using spin::LogLevel;
using spin::SqlitePreferences;

// The keys one frame writes together; after any kill they must all hold the same generation.
constexpr int kFrameKeys = 12;

struct Report {
    char kind;  // 'C' committed at the end of a frame, 'F' flushed with "flushed" written
    int32_t generation;
};

// The writer: frame after frame, every frame key gets the frame's generation, then the frame
// is committed, or now and then flushed. Each commit is reported only once it returned.
[[noreturn]] void writer(const std::string& file, int reportFd, uint32_t seed) {
    Log quiet;
    quiet.setEcho(false);
    SqlitePreferences prefs(file, quiet);
    std::mt19937 random(seed);
    int32_t generation = prefs.readInt("generation", 0);
    for (;;) {
        ++generation;
        prefs.writeInt("generation", generation);
        for (int k = 0; k < kFrameKeys; ++k) prefs.writeInt("frame" + std::to_string(k), generation);
        prefs.writeText("frameText", "generation " + std::to_string(generation));
        // Churn: a key removed and written again in one frame, and rows that come and go.
        prefs.remove("churn");
        prefs.writeInt("churn", generation);
        if (random() % 5 == 0) prefs.remove("record" + std::to_string(random() % 50));
        prefs.writeInt("record" + std::to_string(random() % 50), generation);
        Report r{'C', generation};
        if (random() % 6 == 0) {
            prefs.writeInt("flushed", generation);
            prefs.flush();
            r.kind = 'F';
        } else {
            prefs.commitIfDirty();
        }
        if (random() % 7 == 0) {
            // A flush that finds every value already stored.
            prefs.writeInt("churn", generation);
            prefs.flush();
        }
        if (::write(reportFd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(3);
    }
}

// Opens the store as the game would, collecting its complaints.
struct Check {
    std::vector<std::string> problems;
    std::unique_ptr<SqlitePreferences> prefs;
    Log log;

    explicit Check(const std::string& file) {
        log.setEcho(false);
        log.addListener([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) problems.emplace_back(line);
        });
        prefs = std::make_unique<SqlitePreferences>(file, log);
    }
};

std::vector<std::string> asideFiles(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(e.path().string());
    return out;
}

struct Tally {
    int kills = 0;
    int failures = 0;
    long frames = 0;  // commits known to have returned before their writer was killed
    long flushes = 0;
    double seconds = 0;
};

bool fail(Tally& t, int round, const std::string& what) {
    std::cerr << "round " << round << ": " << what << "\n";
    ++t.failures;
    return false;
}

bool verifyWriterStore(Tally& t, int round, const fs::path& dir, const std::string& file, int32_t committed,
                       int32_t flushed) {
    Check c(file);
    if (!c.problems.empty()) return fail(t, round, "the store complained: " + c.problems.front());
    if (!asideFiles(dir).empty()) return fail(t, round, "a store was moved aside");
    if (!c.prefs->writable()) return fail(t, round, "the store is not writable: " + c.prefs->problem());
    // Before the first commit no frame key is there; after it every one is, all alike.
    const bool any = c.prefs->exists("frame0");
    const int32_t g = c.prefs->readInt("frame0", 0);
    for (int k = 1; k < kFrameKeys; ++k) {
        const std::string key = "frame" + std::to_string(k);
        if (c.prefs->exists(key) != any || c.prefs->readInt(key, 0) != g)
            return fail(t, round, "a frame's commit is torn: " + key + " differs from frame0");
    }
    if (g > 0 && c.prefs->readText("frameText") != "generation " + std::to_string(g))
        return fail(t, round, "a frame's text is torn");
    if (g < committed)
        return fail(t, round,
                    "lost a committed frame: " + std::to_string(g) + " < " + std::to_string(committed));
    if (c.prefs->readInt("flushed", 0) < flushed) return fail(t, round, "lost a flushed write");
    return true;
}

void tortureWriters(int rounds, const fs::path& dir, std::mt19937& random, Tally& t) {
    const std::string file = (dir / "preferences.sqlite3").string();
    const auto start = std::chrono::steady_clock::now();
    int32_t committed = 0, flushed = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const uint32_t seed = random();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            writer(file, fds[1], seed);
        }
        ::close(fds[1]);
        // Up to 40 ms: some kills land in the open (the store's creation on the first round),
        // most among the commits.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++t.kills;
        Report r;
        while (::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            committed = std::max(committed, r.generation);
            ++t.frames;
            if (r.kind == 'F') {
                flushed = std::max(flushed, r.generation);
                ++t.flushes;
            }
        }
        ::close(fds[0]);
        verifyWriterStore(t, round, dir, file, committed, flushed);
        if ((round + 1) % 100 == 0)
            std::cerr << "writers: " << round + 1 << " kills, " << t.failures << " failures\n";
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game: runs headless on one data folder and is killed at a random moment; every key of
// the first complete run must still be there after every kill.
void tortureGame(int rounds, const std::string& binary, const fs::path& dir, std::mt19937& random, Tally& t) {
    const fs::path data = dir / "data";
    const std::string script = (dir / "game.txt").string();
    std::ofstream(script) << "frames 900\nquit\n";
    const std::string file = (data / "preferences.sqlite3").string();
    auto run = [&](std::chrono::microseconds killAfter) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::freopen("/dev/null", "w", stderr);
            ::execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", data.c_str(), "--script",
                    script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (killAfter.count() > 0) {
            std::this_thread::sleep_for(killAfter);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    };
    // A complete run gives the keys that must survive every later kill, and how long a run
    // takes, so that the kills spread over all of it.
    std::set<std::string> baseline;
    long runMicros = 0;
    auto completeRun = [&]() {
        const auto from = std::chrono::steady_clock::now();
        const int status = run(std::chrono::microseconds(0));
        runMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from)
                .count();
        baseline.clear();
        Check c(file);
        c.prefs->forEach([&](const spin::Preferences::Entry& e) { baseline.insert(e.key); });
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const auto start = std::chrono::steady_clock::now();
    if (!completeRun()) {
        std::cerr << "the game did not run to its end: " << binary << "\n";
        ++t.failures;
        return;
    }
    for (int round = 0; round < rounds; ++round) {
        // Every tenth kill hits a first run on a fresh folder: the store's creation.
        const bool fresh = round % 10 == 9;
        if (fresh) fs::remove_all(data);
        run(std::chrono::microseconds(1 + random() % std::max(runMicros, 1000L)));
        ++t.kills;
        {
            Check c(file);
            if (!c.problems.empty())
                fail(t, round, "the store complained: " + c.problems.front());
            else if (!asideFiles(data).empty())
                fail(t, round, "a store was moved aside");
            else if (!c.prefs->writable())
                fail(t, round, "the store is not writable: " + c.prefs->problem());
            else if (!fresh)
                for (const std::string& key : baseline)
                    if (!c.prefs->exists(key)) {
                        fail(t, round, "lost the key \"" + key + "\"");
                        break;
                    }
        }
        if (fresh && !completeRun()) fail(t, round, "the game did not run to its end after a fresh start");
        if ((round + 1) % 50 == 0)
            std::cerr << "game: " << round + 1 << " kills, " << t.failures << " failures\n";
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void print(const char* what, const Tally& t) {
    std::printf("%-8s %6d kills  %3d failures  %.1f s", what, t.kills, t.failures, t.seconds);
    if (t.frames > 0)
        std::printf("  %ld commits returned before a kill, %ld of them flushes", t.frames, t.flushes);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Kills writers of the preference store, and the game, and checks the store after each kill"};
    int writers = 2000, games = 400;
    uint32_t seed = std::random_device{}();
    std::string binary = (fs::path(argv[0]).parent_path() / ".." / "spinshot").string();
    std::string dirOption;
    cli.add_option("--writers", writers, "Kills of a store writer")->default_val(writers);
    cli.add_option("--games", games, "Kills of the game")->default_val(games);
    cli.add_option("--binary", binary, "The game binary")->default_val(binary);
    cli.add_option("--dir", dirOption, "Work folder (default: a fresh one under the temporary folder)");
    cli.add_option("--seed", seed, "Seed of the kill moments");
    CLI11_PARSE(cli, argc, argv);

    const fs::path dir = dirOption.empty() ? fs::temp_directory_path() /
                                                 ("spinshot-store-torture-" + std::to_string(::getpid()))
                                           : fs::path(dirOption);
    fs::create_directories(dir / "writers");
    std::mt19937 random(seed);
    std::printf("seed %u, work folder %s\n", seed, dir.c_str());

    Tally w, g;
    if (writers > 0) tortureWriters(writers, dir / "writers", random, w);
    if (games > 0) tortureGame(games, binary, dir, random, g);
    print("writers", w);
    print("game", g);
    const bool ok = w.failures == 0 && g.failures == 0;
    if (ok && dirOption.empty()) fs::remove_all(dir);
    return ok ? 0 : 1;
}
