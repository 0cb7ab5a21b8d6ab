// Around-player, the read the game makes each time its leaderboard panel opens, on boards of
// 10,000 to 1,000,000 players, on each store; against a raw primary-key lookup of one row on
// the same database (SQLite or PostgreSQL) in the same run. PostgreSQL cases need
// SPIN_BENCH_POSTGRES_URL (and SPIN_BENCH_REDIS_URL for Redis), as server/tests/services.sh
// prints them; without them they are skipped.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "server/core/StoreFactory.hpp"

namespace {

using namespace spin::server;
namespace fs = std::filesystem;

// PostgresRedisDown is PostgreSQL with a Redis address where nothing listens, so it needs only the
// PostgreSQL variable.
enum class Kind { Sqlite, Postgres, PostgresRedis, PostgresRedisDown };

// An empty variable counts as unset, so callers have a single null check for both.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The id is n + 1 as sixteen upper-case hex digits: 0 gives 0000000000000001 and 254 gives
// 00000000000000FF. Both fill methods must write ids in exactly this form, or the lookups find no
// row. The buffer's seventeenth byte holds the terminator.
std::string playerId(std::int64_t n) {
    char id[17];
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(n + 1));
    return id;
}

// A board of `players` with scores in a narrow range (many ties), written straight into the
// store's own tables, then opened as the server opens it.
struct Board {
    Kind kind;
    std::int64_t players;
    // Connection strings for openStore; redis stays empty for the kinds that run without it.
    std::string store, redis;
    std::unique_ptr<Store> opened;
    fs::path folder;

    // The store is opened twice: once to create the tables, then again after the rows are in, so
    // that the store being measured first sees a full board.
    Board(Kind k, std::int64_t n) : kind(k), players(n) {
        if (kind == Kind::Sqlite) {
            folder = fs::temp_directory_path() / ("spinshot-rank-bench-" + std::to_string(n));
            // Clears what an interrupted run may have left, whose rows would clash with the new
            // ids.
            fs::remove_all(folder);
            fs::create_directories(folder);
            store = "sqlite:" + (folder / "board.db").string();
            openStore({store})->ping();  // makes the tables
            fillSqlite((folder / "board.db").string());
        } else {
            // Callers check available() first, because a null from env() can't be assigned to a
            // string.
            store = env("SPIN_BENCH_POSTGRES_URL");
            PGconn* c = PQconnectdb(store.c_str());
            // The tables in this database are dropped with all their rows, so the URL must name a
            // database whose contents may be lost. Without the drop, the rows of the previous
            // board would collide with the new ones.
            PQclear(PQexec(c,
                           "DROP TABLE IF EXISTS players, board_meta, index_pending; DROP SEQUENCE IF EXISTS "
                           "score_seq"));
            PQfinish(c);
            openStore({store})->ping();
            fillPostgres();
        }
        if (kind == Kind::PostgresRedis) redis = env("SPIN_BENCH_REDIS_URL");
        if (kind == Kind::PostgresRedisDown) redis = "unix:///nonexistent/redis.sock";
        // The key prefix carries the board size, which keeps boards of different sizes apart in
        // Redis. The last argument is a callback that discards the text it is given.
        opened = openStore(
            {store, redis, "spinshot-bench-" + std::to_string(n) + ":", 8, [](std::string_view) {}});
    }
    // The store is closed before its folder is deleted, since it has the database file open.
    ~Board() {
        opened.reset();
        if (!folder.empty()) fs::remove_all(folder);
    }

    // Inserts through one prepared statement inside one transaction; committing row by row would
    // make a million inserts very slow.
    void fillSqlite(const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO players (id, id_hash, display_name, created_at, last_login_at, score, "
            "score_seq) VALUES (?1, ?1, 'P', 0, 0, ?2, ?3)",
            -1, &s, nullptr);
        // A fixed seed gives the same scores on each run, so results can be compared.
        std::mt19937 random(1);
        for (std::int64_t i = 0; i < players; ++i) {
            std::string id = playerId(i);
            sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            // Scores run from 0 to 99,999, so a million players average ten to a score.
            sqlite3_bind_int64(s, 2, random() % 100000);
            // Sequence numbers run from 1 to players, without gaps or repeats.
            sqlite3_bind_int64(s, 3, i + 1);
            sqlite3_step(s);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        // Moves the counter past the numbers just used: 10,000 players set it to 10,001.
        sqlite3_exec(db, ("UPDATE counters SET value = " + std::to_string(players + 1)).c_str(), nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Generates the rows inside the server. g starts at 1, so row g has the id playerId(g - 1).
    // The mask clears the hash's sign bit, as a negative hash would give a negative remainder and
    // so a negative score. ANALYZE then gives the planner statistics for the freshly filled table.
    void fillPostgres() {
        PGconn* c = PQconnectdb(store.c_str());
        std::string n = std::to_string(players);
        PQclear(
            PQexec(c, ("INSERT INTO players (id, id_hash, display_name, created_at, last_login_at, score, "
                       "score_seq) SELECT lpad(upper(to_hex(g)), 16, '0'), lpad(upper(to_hex(g)), 16, '0'), "
                       "'P', 0, 0, (hashint4(g::int) & 2147483647) % 100000, g FROM generate_series(1, " +
                       n + ") g; SELECT setval('score_seq', " + n + " + 1); ANALYZE players")
                          .c_str()));
        PQfinish(c);
    }
};

// Returns the cached board or builds it. The library may call a benchmark function several times
// while it settles the iteration count, and those calls share one board. The reference holds until
// a call with another kind or size; clearing first also closes the old store before a new
// PostgreSQL board drops its tables.
Board& board(Kind kind, std::int64_t players) {
    static std::map<std::pair<Kind, std::int64_t>, std::unique_ptr<Board>> boards;
    auto it = boards.find({kind, players});
    if (it != boards.end()) return *it->second;
    boards.clear();  // one board at a time: a million players on each store would add up
    auto& slot = boards[{kind, players}];
    slot = std::make_unique<Board>(kind, players);
    return *slot;
}

// On false the benchmark is already marked as skipped, and the caller must return before it asks
// for a board.
bool available(Kind kind, benchmark::State& state) {
    if (kind == Kind::Sqlite) return true;
    if (!env("SPIN_BENCH_POSTGRES_URL") || (kind == Kind::PostgresRedis && !env("SPIN_BENCH_REDIS_URL"))) {
        state.SkipWithError("SPIN_BENCH_POSTGRES_URL / SPIN_BENCH_REDIS_URL not set");
        return false;
    }
    return true;
}

// Sorts the caller's samples in place and reads them by rank: of 200 samples, p50 is index 100 and
// p99 is index 198.
void percentiles(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

template <Kind kind>
void AroundPlayer(benchmark::State& state) {
    if (!available(kind, state)) return;
    Board& b = board(kind, state.range(0));
    // The lookups below use the same seed, so at a given size each benchmark asks for players in
    // the same order.
    std::mt19937 random(2);
    std::vector<double> ms;
    for (auto _ : state) {
        // Built before the clock starts, so formatting the id is not in the percentiles.
        std::string id = playerId(static_cast<std::int64_t>(random() % static_cast<unsigned>(b.players)));
        auto t = std::chrono::steady_clock::now();
        auto entries = b.opened->around(id, 1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
        benchmark::DoNotOptimize(entries);
        // A missing player or a window of another size is reported as an error, not as a time.
        if (!entries || entries->size() != 1) state.SkipWithError("no window around the player");
    }
    percentiles(state, ms);
}

// The anchors: one row by its primary key, on the same database.
void RawSqlitePointLookup(benchmark::State& state) {
    Board& b = board(Kind::Sqlite, state.range(0));
    sqlite3* db = nullptr;
    // A separate read-only connection, beside the one the board's store holds.
    sqlite3_open_v2((b.folder / "board.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT display_name, score FROM players WHERE id = ?1", -1, &s, nullptr);
    std::mt19937 random(2);
    std::vector<double> ms;
    for (auto _ : state) {
        std::string id = playerId(static_cast<std::int64_t>(random() % static_cast<unsigned>(b.players)));
        auto t = std::chrono::steady_clock::now();
        sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(s));
        // Timed with the step, since a lookup has to end its read before the next bind.
        sqlite3_reset(s);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    percentiles(state, ms);
}

void RawPostgresPointLookup(benchmark::State& state) {
    if (!available(Kind::Postgres, state)) return;
    Board& b = board(Kind::Postgres, state.range(0));
    PGconn* c = PQconnectdb(b.store.c_str());
    // Prepared once outside the loop, so the samples hold a round trip and the execution but no
    // parsing.
    PQclear(PQprepare(c, "one", "SELECT display_name, score FROM players WHERE id = $1", 1, nullptr));
    std::mt19937 random(2);
    std::vector<double> ms;
    for (auto _ : state) {
        std::string id = playerId(static_cast<std::int64_t>(random() % static_cast<unsigned>(b.players)));
        const char* values[] = {id.c_str()};
        auto t = std::chrono::steady_clock::now();
        PQclear(PQexecPrepared(c, "one", 1, values, nullptr, nullptr, 0));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    PQfinish(c);
    percentiles(state, ms);
}

// The argument reaches the benchmarks as state.range(0), the number of players.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(RawSqlitePointLookup)->Apply(Sizes);
BENCHMARK(AroundPlayer<Kind::Sqlite>)->Name("AroundPlayer/sqlite")->Apply(Sizes);
BENCHMARK(RawPostgresPointLookup)->Apply(Sizes);
BENCHMARK(AroundPlayer<Kind::Postgres>)->Name("AroundPlayer/postgres")->Apply(Sizes);
BENCHMARK(AroundPlayer<Kind::PostgresRedis>)->Name("AroundPlayer/postgres_redis")->Apply(Sizes);
BENCHMARK(AroundPlayer<Kind::PostgresRedisDown>)
    ->Name("AroundPlayer/postgres_while_redis_is_down")
    ->Apply(Sizes);

}  // namespace
