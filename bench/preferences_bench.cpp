// The preference store's costs: reads and writes are memory-only, a frame commit is one SQLite
// transaction without fsync, a flush is one with fsync. Set TMPDIR to a folder on the disk
// of interest: on tmpfs the fsync costs nothing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/SqlitePreferences.hpp"
#include "game/persistence/SavedValueRules.hpp"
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

// The same reads through the game's rules of its saved values, which every read of the game
// goes through: against BM_PrefsReadInt (a key of the rules' table) and the read of a level
// record without them (a key of a family, the rules' slowest case).
void BM_PrefsReadIntUnderTheRules(benchmark::State& state) {
    BenchStore s;
    s.prefs->setRules(&savedValueRules());
    for (auto _ : state) benchmark::DoNotOptimize(s.prefs->readInt("Gems"));
}
BENCHMARK(BM_PrefsReadIntUnderTheRules);

void BM_PrefsReadRecord(benchmark::State& state) {
    BenchStore s;
    if (state.range(0)) s.prefs->setRules(&savedValueRules());
    for (auto _ : state) benchmark::DoNotOptimize(s.prefs->readInt("NormalMode_GameLevelData_42"));
}
BENCHMARK(BM_PrefsReadRecord)->ArgName("rules")->Arg(0)->Arg(1);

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

// --- against raw SQLite, in the same run --------------------------------------------------

// A store file of `keys` keys, written by the store itself.
struct StoreFile {
    fs::path dir;
    std::string file;

    explicit StoreFile(int keys) {
        dir = fs::temp_directory_path() / ("spin-prefs-bench-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        file = (dir / "prefs.db").string();
        Log log;
        log.setEcho(false);
        SqlitePreferences prefs(file, log);
        for (int i = 0; i < keys; ++i) prefs.writeInt("NormalMode_GameLevelData_" + std::to_string(i), i % 4);
    }
    ~StoreFile() { fs::remove_all(dir); }
};

// Anchor: what any SQLite reader of the file pays, opening it and reading every row.
void rawOpenAndRead(const std::string& file, const char* check) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (check) {
        sqlite3_prepare_v2(db, check, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_RawSqliteOpenAndRead(benchmark::State& state) {
    StoreFile f(static_cast<int>(state.range(0)));
    for (auto _ : state) rawOpenAndRead(f.file, nullptr);
}
BENCHMARK(BM_RawSqliteOpenAndRead)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteOpenQuickCheckAndRead(benchmark::State& state) {
    StoreFile f(static_cast<int>(state.range(0)));
    for (auto _ : state) rawOpenAndRead(f.file, "PRAGMA quick_check");
}
BENCHMARK(BM_RawSqliteOpenQuickCheckAndRead)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteOpenIntegrityCheckAndRead(benchmark::State& state) {
    StoreFile f(static_cast<int>(state.range(0)));
    for (auto _ : state) rawOpenAndRead(f.file, "PRAGMA integrity_check");
}
BENCHMARK(BM_RawSqliteOpenIntegrityCheckAndRead)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

// The store's whole open: the integrity check, the header, every row, the write probe; and
// its close.
void BM_PrefsOpenAndClose(benchmark::State& state) {
    StoreFile f(static_cast<int>(state.range(0)));
    Log log;
    log.setEcho(false);
    for (auto _ : state) SqlitePreferences prefs(f.file, log);
}
BENCHMARK(BM_PrefsOpenAndClose)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

// Anchors for a frame commit and a flush: one upsert in a transaction, without and with an
// fsync of the log (synchronous NORMAL and FULL in WAL mode).
void rawCommit(benchmark::State& state, const char* synchronous) {
    StoreFile f(60);
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, value) VALUES ('Gems', ?1)"
                       " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &st, nullptr);
    int n = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(st, 1, ++n);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_RawSqliteCommit(benchmark::State& state) { rawCommit(state, "PRAGMA synchronous=NORMAL"); }
BENCHMARK(BM_RawSqliteCommit)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteSyncedCommit(benchmark::State& state) { rawCommit(state, "PRAGMA synchronous=FULL"); }
BENCHMARK(BM_RawSqliteSyncedCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spin
