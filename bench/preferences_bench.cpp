// The preference store's costs: reads and writes are memory-only, a frame commit is one SQLite
// transaction without fsync, a flush is one with fsync. Set TMPDIR to a folder on the disk
// of interest: on tmpfs the fsync costs nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/SqlitePreferences.hpp"
#include "platform/Log.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

// A store holding about as many keys as a player's save: the fixed keys and a few dozen
// level records.
struct BenchStore {
    fs::path dir;
    Log log;
    std::unique_ptr<SqlitePreferences> prefs;

    BenchStore() {
        dir = fs::temp_directory_path() / ("spin-prefs-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        log.setEcho(false);
        prefs = std::make_unique<SqlitePreferences>((dir / "prefs.db").string(), log);
        for (int i = 0; i < 60; ++i) prefs->writeInt("NormalMode_GameLevelData_" + std::to_string(i), i % 4);
        prefs->writeInt("Gems", 150);
        prefs->writeText("PlayerName", "Player1337");
        prefs->flush();
    }
    ~BenchStore() {
        prefs.reset();
        fs::remove_all(dir);
    }
};

void BM_PrefsReadInt(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) benchmark::DoNotOptimize(s.prefs->readInt("Gems"));
}
BENCHMARK(BM_PrefsReadInt);

void BM_PrefsReadText(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) benchmark::DoNotOptimize(s.prefs->readText("PlayerName"));
}
BENCHMARK(BM_PrefsReadText);

void BM_PrefsWriteWithoutFlush(benchmark::State& state) {
    BenchStore s;
    int32_t n = 0;
    for (auto _ : state) s.prefs->writeInt("Gems", ++n);
}
BENCHMARK(BM_PrefsWriteWithoutFlush);

// What the engine pays at the end of a frame that wrote.
void BM_PrefsWriteAndFrameCommit(benchmark::State& state) {
    BenchStore s;
    int32_t n = 0;
    for (auto _ : state) {
        s.prefs->writeInt("Gems", ++n);
        s.prefs->commitIfDirty();
    }
}
BENCHMARK(BM_PrefsWriteAndFrameCommit)->Unit(benchmark::kMicrosecond);

void BM_PrefsWriteAndFlush(benchmark::State& state) {
    BenchStore s;
    int32_t n = 0;
    for (auto _ : state) {
        s.prefs->writeInt("Gems", ++n);
        s.prefs->flush();
    }
}
BENCHMARK(BM_PrefsWriteAndFlush)->Unit(benchmark::kMicrosecond);

// The end-of-frame check on the far more common frame that wrote nothing.
void BM_PrefsFrameCommitClean(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) s.prefs->commitIfDirty();
}
BENCHMARK(BM_PrefsFrameCommitClean);

}  // namespace
}  // namespace spin
