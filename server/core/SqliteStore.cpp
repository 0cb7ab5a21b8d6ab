/*
 * Keeps players, names and scores in SQLite tables and mirrors the board's order in memory. Each
 * write holds writeMutex_ and uses the single writer connection; a read borrows a connection from
 * the pool for as long as it needs one. SQL runs through Query, which borrows a prepared statement
 * cached on its connection and resets it when it goes out of scope, so the small blocks around
 * queries matter. A score write commits first and updates the index afterwards, still under the
 * mutex. Board reads take order and scores from the index and names from the table, with SQL
 * ranking as the fallback in around().
 */
#include "server/core/SqliteStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <unordered_map>
#include <utility>

#include "server/core/Transaction.hpp"

namespace spin::server {

namespace {

// Marks the file as the server's ('SPSV'), so that some other program's database given by
// mistake is refused instead of written into.
constexpr int kApplicationId = 0x53505356;
// Stamped into user_version on every open. A fresh file reads 0 there and passes the check; a file
// with a higher number is refused.
constexpr int kSchemaVersion = 1;

// Runs on every open, so each statement must leave existing data alone: OR IGNORE keeps the
// score_seq counter at its current value. A NULL score means the player has none yet and is not on
// the board. The partial index has the same order and condition as the query in readBoard().
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    id            TEXT PRIMARY KEY,
    id_hash       TEXT NOT NULL UNIQUE,
    display_name  TEXT NOT NULL DEFAULT '',
    created_at    INTEGER NOT NULL,
    last_login_at INTEGER NOT NULL,
    country       TEXT NOT NULL DEFAULT '',
    avatar_url    TEXT NOT NULL DEFAULT '',
    score         INTEGER,
    score_seq     INTEGER
);
CREATE INDEX IF NOT EXISTS players_rank ON players (score DESC, score_seq) WHERE score IS NOT NULL;
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO counters (name, value) VALUES ('score_seq', 0);
)sql";

// The handle is null when SQLite could not even allocate it, and then there is no message to ask
// for.
[[noreturn]] void raise(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite: " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// One SQLite handle with its prepared statements. It has no lock of its own, so only one thread
// may use it at a time.
struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL literal

    // Statements are finalized before the handle closes. This also frees the handle that a failed
    // open leaves behind.
    ~Connection() {
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }

    // The result is ignored because SQLite may already have rolled back by itself after an error,
    // and ROLLBACK then fails harmlessly.
    void rollback() noexcept { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied before SQLite's buffer is freed, since the throw would otherwise
            // leak it.
            std::string text = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw StoreError("sqlite: " + text);
        }
    }
};

namespace {

using Connection = SqliteStore::Connection;

// One use of a cached statement: bound, stepped, and reset when it goes.
class Query {
public:
    // The cache compares the pointer, not the text, so `sql` must be a string literal or live as
    // long as the connection. Two live Query objects with the same literal on one connection would
    // share one statement and disturb each other.
    Query(Connection& c, const char* sql) : db_(c.db) {
        // A reference into the map: prepare writes the new statement straight into the cache.
        // After a failure the entry stays null, so the next use prepares again.
        auto& stmt = c.statements[sql];
        if (!stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            raise(db_, "prepare");
        stmt_ = stmt;
    }
    // An unreset statement would keep its read or write open, and a pending write makes COMMIT
    // fail. Clearing the bindings keeps old values out of the next use.
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before the
        // statement is stepped.
        check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bind(int i, std::int64_t value) {
        check(sqlite3_bind_int64(stmt_, i, value));
        return *this;
    }
    // true while there is a row.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        raise(db_, "step");
    }
    // Steps a statement that must finish; false when it broke a UNIQUE or PRIMARY KEY rule.
    bool run() {
        int rc = sqlite3_step(stmt_);
        // A row also counts as finished: the caller has no interest in its contents.
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        if (rc == SQLITE_CONSTRAINT) return false;
        raise(db_, "step");
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // NULL reads as an empty string. The text is fetched before its length, because fetching it
    // may convert the value and change the byte count.
    std::string text(int col) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    // Rows touched by the connection's latest write, so read it before anything else writes there.
    int changes() const { return sqlite3_changes(db_); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) raise(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

using Tx = Transaction<Connection>;

// NOMUTEX turns off SQLite's own locking per connection; writeMutex_ and the reader pool keep each
// one to a single thread. If opening fails, `c` still owns the handle and closes it during the
// throw.
std::unique_ptr<Connection> openConnection(const std::string& path, int flags) {
    auto c = std::make_unique<Connection>();
    if (sqlite3_open_v2(path.c_str(), &c->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        raise(c->db, "open " + path);
    // Milliseconds to wait for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(c->db, 5000);
    // Plain result codes only: run() compares with SQLITE_CONSTRAINT, which an extended code such
    // as the one for UNIQUE would not equal.
    sqlite3_extended_result_codes(c->db, 0);
    return c;
}

Seconds seconds(std::int64_t s) { return Seconds(std::chrono::seconds(s)); }

std::int64_t count(const Seconds& s) { return s.time_since_epoch().count(); }

}  // namespace

// The order of steps matters: create the file with its mode, check whose it is before anything is
// written into it, switch to WAL, then check the version, build the schema and read the board in
// one transaction. A throw inside that transaction rolls it back.
SqliteStore::SqliteStore(std::string path, int readers)
    : path_(std::move(path)),
      readers_(readers, [this] { return openConnection(path_, SQLITE_OPEN_READONLY); }) {
    // SQLite would make the file by the umask (often world-readable), and its -wal and -shm
    // files take the file's mode.
    if (int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    writer_ = openConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    {
        Query q(*writer_, "PRAGMA application_id");
        q.step();
        std::int64_t id = q.integer(0);
        if (id != 0 && id != kApplicationId)
            throw StoreError("sqlite: " + path_ + " is not a spinshot-server database");
    }
    // Must come before the transaction below, because SQLite cannot change to WAL inside one.
    writer_->exec("PRAGMA journal_mode=WAL");
    // Every accepted write is on disk before it is answered.
    writer_->exec("PRAGMA synchronous=FULL");
    // IMMEDIATE takes the write lock at once, so two processes opening the same file do the check
    // and the set-up one after the other.
    Tx t(*writer_, "BEGIN IMMEDIATE");
    {
        Query q(*writer_, "PRAGMA user_version");
        q.step();
        if (q.integer(0) > kSchemaVersion)
            throw StoreError("sqlite: " + path_ + " was written by a newer spinshot-server");
    }
    writer_->exec(kSchema);
    writer_->exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    writer_->exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    std::vector<RankedPlayer> board;
    {
        Query q(*writer_, "SELECT id, score, score_seq FROM players WHERE score IS NOT NULL");
        while (q.step()) board.push_back({q.text(0), static_cast<std::int32_t>(q.integer(1)), q.integer(2)});
    }
    t.commit();
    index_.replace(board);
}

// Defined here because the header only declares Connection, and unique_ptr needs the full type to
// delete it.
SqliteStore::~SqliteStore() = default;

// Lookup and insert share one write transaction, so two logins with the same new identifier cannot
// both create a player. Without a match and without `create`, nothing changes and the result is
// empty.
std::optional<LoginRecord> SqliteStore::login(const LoginWrite& write) {
    std::lock_guard lock(writeMutex_);
    Tx t(*writer_, "BEGIN IMMEDIATE");
    std::optional<LoginRecord> record;
    {
        Query q(*writer_, "SELECT id FROM players WHERE id_hash = ?1");
        q.bind(1, write.identifierHash);
        if (q.step()) record = LoginRecord{q.text(0), false};
    }
    if (record) {
        Query q(*writer_,
                "UPDATE players SET last_login_at = ?2, country = CASE WHEN ?3 = '' THEN country ELSE ?3 END "
                "WHERE id = ?1");
        q.bind(1, record->playerId).bind(2, count(write.now)).bind(3, write.countryCode).run();
    } else if (write.create) {
        // A taken id is as rare as a collision of 64 random bits; a few tries are plenty.
        for (int attempt = 0; !record; ++attempt) {
            // Attempts 0 to 7 each try a fresh id; after eight refusals the login fails and rolls
            // back. The lookup above found no such id_hash under the write lock, so a refused
            // insert means the id itself is taken.
            if (attempt == 8) throw StoreError("sqlite: no free player id");
            std::string id = write.newPlayerId();
            Query q(*writer_,
                    "INSERT INTO players (id, id_hash, created_at, last_login_at, country) "
                    "VALUES (?1, ?2, ?3, ?3, ?4)");
            if (q.bind(1, id)
                    .bind(2, write.identifierHash)
                    .bind(3, count(write.now))
                    .bind(4, write.countryCode)
                    .run()) {
                record = LoginRecord{id, true};
            }
        }
    }
    t.commit();
    return record;
}

// Ties are ordered by a counter that grows with each changed score. If one player reached 500 with
// seq 7 and another reaches 500 later with seq 8, the first stays ahead. The early returns leave
// the transaction uncommitted, which is harmless as nothing was written.
bool SqliteStore::setScore(std::string_view playerId, std::int32_t value) {
    std::lock_guard lock(writeMutex_);
    Tx t(*writer_, "BEGIN IMMEDIATE");
    {
        Query q(*writer_, "SELECT score FROM players WHERE id = ?1");
        q.bind(1, playerId);
        if (!q.step()) return false;
        if (!q.isNull(0) && q.integer(0) == value) return true;  // same value: keeps its place
    }
    std::int64_t seq = 0;
    {
        // The counter moves in the same transaction as the score, so a rollback undoes both. The
        // block ends the RETURNING statement before the commit.
        Query q(*writer_, "UPDATE counters SET value = value + 1 WHERE name = 'score_seq' RETURNING value");
        if (!q.step()) throw StoreError("sqlite: counters table is damaged");
        seq = q.integer(0);
    }
    Query(*writer_, "UPDATE players SET score = ?2, score_seq = ?3 WHERE id = ?1")
        .bind(1, playerId)
        .bind(2, value)
        .bind(3, seq)
        .run();
    t.commit();
    // Only after the commit, so the index never shows a score that was rolled back, and still
    // under the mutex, so updates arrive in seq order.
    index_.apply({std::string(playerId), value, seq});
    return true;
}

// `sql` must be a literal taking the id as ?1 and the text as ?2. A single statement commits by
// itself. SQLite counts matched rows even if the text is unchanged, so false means no such player.
bool SqliteStore::setText(const char* sql, std::string_view playerId, std::string_view text) {
    std::lock_guard lock(writeMutex_);
    Query q(*writer_, sql);
    q.bind(1, playerId).bind(2, text).run();
    return q.changes() > 0;
}

bool SqliteStore::setDisplayName(std::string_view playerId, std::string_view name) {
    return setText("UPDATE players SET display_name = ?2 WHERE id = ?1", playerId, name);
}

bool SqliteStore::setAvatarUrl(std::string_view playerId, std::string_view url) {
    return setText("UPDATE players SET avatar_url = ?2 WHERE id = ?1", playerId, url);
}

std::optional<PlayerRecord> SqliteStore::player(std::string_view playerId) {
    // Declared before the query, so the statement is reset before the connection goes back to the
    // pool.
    auto r = readers_.take();
    Query q(*r,
            "SELECT display_name, created_at, last_login_at, avatar_url, country FROM players WHERE id = ?1");
    q.bind(1, playerId);
    if (!q.step()) return std::nullopt;
    return PlayerRecord{std::string(playerId), q.text(0), seconds(q.integer(1)),
                        seconds(q.integer(2)), q.text(3), q.text(4)};
}

namespace {

// Ranks in SQL, without the index. Positions are 0-based: with start 3 the rows are numbered 3, 4,
// 5 and so on.
std::vector<LeaderboardEntry> readBoard(Connection& c, std::int64_t start, int count) {
    std::vector<LeaderboardEntry> entries;
    Query q(c,
            "SELECT id, display_name, score FROM players WHERE score IS NOT NULL "
            "ORDER BY score DESC, score_seq LIMIT ?1 OFFSET ?2");
    q.bind(1, count).bind(2, start);
    for (std::int64_t position = start; q.step(); ++position)
        entries.push_back({position, q.text(1), q.text(0), static_cast<std::int32_t>(q.integer(2))});
    return entries;
}

}  // namespace

// Order and scores come from the page, names from the table at this moment, so a name may be newer
// than the page. A player without a row gets an empty name but keeps the position.
std::vector<LeaderboardEntry> SqliteStore::named(const RankIndex::Page& page) {
    auto r = readers_.take();
    std::vector<LeaderboardEntry> entries;
    for (const RankedPlayer& p : page.players) {
        Query q(*r, "SELECT display_name FROM players WHERE id = ?1");
        q.bind(1, p.playerId);
        entries.push_back({page.start + static_cast<std::int64_t>(entries.size()), q.step() ? q.text(0) : "",
                           p.playerId, p.value});
    }
    return entries;
}

std::vector<LeaderboardEntry> SqliteStore::top(std::int64_t start, int count) {
    return named(index_.range(start, count));
}

std::optional<std::vector<LeaderboardEntry>> SqliteStore::around(std::string_view playerId, int count) {
    std::optional<RankIndex::Page> page;
    {
        auto r = readers_.take();
        Tx t(*r, "BEGIN");  // one snapshot for the rank and the window
        std::int64_t score = 0, seq = 0;
        {
            Query q(*r, "SELECT score, score_seq FROM players WHERE id = ?1");
            q.bind(1, playerId);
            if (!q.step()) return std::nullopt;
            // Known player without a score: an empty list, as opposed to nullopt for an unknown
            // one.
            if (q.isNull(0)) return std::vector<LeaderboardEntry>{};
            score = q.integer(0);
            seq = q.integer(1);
        }
        // The index lags the table only between a write's commit and its next statement;
        // then the window is counted in SQL.
        page = index_.around({std::string(playerId), static_cast<std::int32_t>(score), seq}, count);
        if (!page) {
            // The rank is the number of players ahead: a higher score, or the same score with a
            // lower seq. At rank 9 of 10 with count 5, aroundStart takes min(9 - 2, 10 - 5) = 5,
            // so the window covers positions 5 to 9.
            Query q(*r,
                    "SELECT count(*) FILTER (WHERE score > ?1 OR (score = ?1 AND score_seq < ?2)), count(*) "
                    "FROM players WHERE score IS NOT NULL");
            q.bind(1, score).bind(2, seq).step();
            std::int64_t start = aroundStart(q.integer(0), q.integer(1), count);
            auto entries = readBoard(*r, start, count);
            t.commit();
            return entries;
        }
        t.commit();
    }
    // Outside the block, so the first connection is released before named() takes one; a call
    // never holds two.
    return named(*page);
}

void SqliteStore::ping() {
    auto r = readers_.take();
    Query(*r, "SELECT 1").step();
}

}  // namespace spin::server
