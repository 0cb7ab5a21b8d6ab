/*
 * Keeps players and scores in PostgreSQL, which has the last word, and ranks them through a Redis
 * index, an index in this process or plain SQL, tried in that order. A score write commits to the
 * table together with a notification and, when Redis is used, a pending row; only then are the
 * indexes updated. Pages read from an index are compared with the table rows before they are
 * returned, and a mismatch falls through to the next way of ranking. A follower thread feeds the
 * local index from notifications and sweeps pending rows left behind into Redis. The generation
 * number in board_meta ties a Redis index to the table: raising it makes older indexes stale.
 */
#include "server/core/PostgresStore.hpp"

#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "server/core/LogText.hpp"
#include "server/core/Transaction.hpp"

namespace spin::server {

namespace {

// Advisory lock keys of this service ('SPSV' and a number).
constexpr const char* kSchemaLock = "6003780390245400577";  // 0x5350535600000001
// Score writers hold this lock shared and an index rebuild holds it exclusively. It differs from
// the schema lock, so starting processes do not hold up score writes.
constexpr const char* kBoardLock = "6003780390245400578";

// Sent as one PQexec string, which PostgreSQL runs as a single transaction, so a failure leaves no
// half-made schema. Every statement tolerates what already exists, since this runs at each start.
// A null score means the player has never had one and is on no board.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    id            text PRIMARY KEY,
    id_hash       text NOT NULL UNIQUE,
    display_name  text NOT NULL DEFAULT '',
    created_at    bigint NOT NULL,
    last_login_at bigint NOT NULL,
    country       text NOT NULL DEFAULT '',
    avatar_url    text NOT NULL DEFAULT '',
    score         integer,
    score_seq     bigint
);
CREATE INDEX IF NOT EXISTS players_rank ON players (score DESC, score_seq) WHERE score IS NOT NULL;
CREATE INDEX IF NOT EXISTS players_seq ON players (score_seq) WHERE score IS NOT NULL;
CREATE SEQUENCE IF NOT EXISTS score_seq;
CREATE TABLE IF NOT EXISTS board_meta (id integer PRIMARY KEY, generation bigint NOT NULL);
CREATE TABLE IF NOT EXISTS index_pending (
    player_id text PRIMARY KEY,
    score_seq bigint NOT NULL,
    at        timestamptz NOT NULL DEFAULT now()
);
INSERT INTO board_meta (id, generation) VALUES (1, 0) ON CONFLICT DO NOTHING;
)sql";

// The name identifies the prepared statement within a session, so two statements must not share
// one.
struct Statement {
    const char* name;
    const char* sql;
};

// Returns no row for an unknown identifier. An empty country keeps the one already stored.
constexpr Statement kLogin{"login",
                           "UPDATE players SET last_login_at = $2, "
                           "country = CASE WHEN $3 = '' THEN country ELSE $3 END "
                           "WHERE id_hash = $1 RETURNING id"};
// A known id_hash turns the insert into an update that keeps the old id and created_at. The xmax
// test tells the two apart: it is 0 on a freshly inserted row. A clash on the primary key id is
// not covered by ON CONFLICT and raises a unique violation, which login() answers with a new id.
constexpr Statement kLoginOrCreate{
    "login_or_create",
    "INSERT INTO players (id, id_hash, created_at, last_login_at, country) VALUES ($1, $2, $3, $3, $4) "
    "ON CONFLICT (id_hash) DO UPDATE SET last_login_at = EXCLUDED.last_login_at, "
    "country = CASE WHEN EXCLUDED.country = '' THEN players.country ELSE EXCLUDED.country END "
    "RETURNING id, xmax = 0"};
constexpr Statement kShareBoardLock{"share_board_lock", "SELECT pg_advisory_xact_lock_shared($1::bigint)"};
constexpr Statement kTakeBoardLock{"take_board_lock", "SELECT pg_advisory_xact_lock($1::bigint)"};
// FOR UPDATE makes two writers of the same player take turns, so the later one compares against
// the score the earlier one committed and draws a higher score_seq.
constexpr Statement kOldScore{"old_score", "SELECT score FROM players WHERE id = $1 FOR UPDATE"};
// Each change draws a fresh sequence number, which breaks ties: of two players at 500 with numbers
// 7 and 9, the one with 7 stands first because that score was reached earlier.
constexpr Statement kSetScore{"set_score",
                              "UPDATE players SET score = $2, score_seq = nextval('score_seq') WHERE id = $1 "
                              "RETURNING score_seq"};
// "PLAYERID:VALUE:SEQ" to every process that listens, with the commit.
constexpr const char* kBoardChannel = "spinshot_board";
constexpr Statement kNotify{"notify", "SELECT pg_notify('spinshot_board', $1)"};
// One row per player: a later write replaces the number and restarts the clock that kLeftPending
// looks at.
constexpr Statement kPending{
    "pending",
    "INSERT INTO index_pending (player_id, score_seq) VALUES ($1, $2) "
    "ON CONFLICT (player_id) DO UPDATE SET score_seq = EXCLUDED.score_seq, at = now()"};
// The comparison protects a newer write. If writes 41 and 42 of one player overlap, clearing with
// 41 leaves the row alone once it holds 42.
constexpr Statement kClearPending{"clear_pending",
                                  "DELETE FROM index_pending WHERE player_id = $1 AND score_seq <= $2"};
// Rows younger than this are most likely being applied by their own writer right now.
constexpr Statement kLeftPending{"left_pending",
                                 "SELECT p.id, p.score, p.score_seq FROM index_pending q "
                                 "JOIN players p ON p.id = q.player_id "
                                 "WHERE q.at < now() - interval '300 milliseconds' AND p.score IS NOT NULL "
                                 "LIMIT 1000"};
constexpr Statement kSetName{"set_name", "UPDATE players SET display_name = $2 WHERE id = $1"};
constexpr Statement kSetAvatar{"set_avatar", "UPDATE players SET avatar_url = $2 WHERE id = $1"};
constexpr Statement kPlayer{"player",
                            "SELECT display_name, created_at, last_login_at, avatar_url, country "
                            "FROM players WHERE id = $1"};
constexpr Statement kTop{"top",
                         "SELECT id, display_name, score FROM players WHERE score IS NOT NULL "
                         "ORDER BY score DESC, score_seq LIMIT $1 OFFSET $2"};
// Starting from board_meta yields one row even for an unknown player. A null id then means no such
// player, and a null score a player without a place on the board.
constexpr Statement kStanding{"standing",
                              "SELECT p.id, p.score, p.score_seq, g.generation FROM board_meta g "
                              "LEFT JOIN players p ON p.id = $1 WHERE g.id = 1"};
// The first count is the number of players ahead, which is the 0-based rank. With scores 700, 500
// (number 7), 500 (number 9) and 300, the player with number 9 has one higher score and one
// earlier tie ahead: rank 2 of 4.
constexpr Statement kRank{
    "rank",
    "SELECT count(*) FILTER (WHERE score > $1 OR (score = $1 AND score_seq < $2)), count(*) "
    "FROM players WHERE score IS NOT NULL"};
// The left join returns the generation even when none of the ids match, so row 0 can be read in
// every case.
constexpr Statement kEntries{
    "entries",
    "SELECT g.generation, p.id, p.display_name, p.score, p.score_seq FROM board_meta g "
    "LEFT JOIN players p ON p.id = ANY($1::text[]) WHERE g.id = 1"};
constexpr Statement kGeneration{"generation", "SELECT generation FROM board_meta WHERE id = 1"};
constexpr Statement kBumpGeneration{"bump_generation",
                                    "UPDATE board_meta SET generation = generation + 1 WHERE id = 1"};
constexpr Statement kSnapshot{"snapshot", "SELECT id, score, score_seq FROM players WHERE score IS NOT NULL"};
constexpr Statement kScoresSince{"scores_since",
                                 "SELECT id, score, score_seq FROM players "
                                 "WHERE score IS NOT NULL AND score_seq > $1"};

// Owns one PGresult and reads its cells, which arrive as text. A null cell reads as an empty
// string or 0, so callers that must tell the difference ask isNull first. The data does not depend
// on the connection and stays valid after the lease has ended.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(r_); }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
    }
    std::int64_t integer(int row, int col) const {
        return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
    }
    bool boolean(int row, int col) const { return PQgetvalue(r_, row, col)[0] == 't'; }
    int affected() const { return std::atoi(PQcmdTuples(r_)); }

private:
    PGresult* r_;
};

// Carries the SQLSTATE next to the message, so that login() can tell a taken id (23505, unique
// violation) from other failures.
class PgError : public StoreError {
public:
    PgError(std::string state, const std::string& message) : StoreError(message), state_(std::move(state)) {}
    bool uniqueViolation() const { return state_ == "23505"; }

private:
    std::string state_;
};

// libpq ends its messages with a newline and may spread them over several lines; a log entry
// should be one.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

// One PostgreSQL session. Prepared statements belong to the session, so the record of them lives
// and goes with it. The set compares pointers, not text, which works because each Statement
// constant always passes the same name pointer.
struct PostgresStore::Connection {
    PGconn* conn = nullptr;
    std::unordered_set<const char*> prepared;

    ~Connection() { PQfinish(conn); }

    // Takes over the result whether it returns or throws. libpq hands back a null result when it
    // could not send the command or ran out of memory; the message then comes from the connection.
    Result check(PGresult* r, std::string_view what) {
        ExecStatusType status = PQresultStatus(r);
        if (r && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) return Result(r);
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string message = oneLine(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
        // The state points into the result, so it is copied before PQclear frees that memory.
        std::string code = state ? state : "";
        PQclear(r);
        throw PgError(code, "postgresql: " + std::string(what) + ": " + message);
    }

    Result exec(const char* sql) { return check(PQexec(conn, sql), sql); }
    // Ignores the outcome: on a broken connection there is nothing left to roll back from this
    // side.
    void rollback() noexcept { PQclear(PQexec(conn, "ROLLBACK")); }

    // Prepares a statement the first time this session needs it. Parameters travel as text and the
    // server infers their types, hence casts such as $1::bigint in the SQL. The pointers refer to
    // the strings in params, which live until the call returns. An SQL null cannot be passed this
    // way.
    Result run(const Statement& s, std::initializer_list<std::string> params = {}) {
        if (!prepared.contains(s.name)) {
            check(PQprepare(conn, s.name, s.sql, 0, nullptr), s.name);
            prepared.insert(s.name);
        }
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        return check(
            PQexecPrepared(conn, s.name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
            s.name);
    }
};

namespace {

using Connection = PostgresStore::Connection;

using Tx = Transaction<Connection>;

std::unique_ptr<Connection> connect(const std::string& uri) {
    auto c = std::make_unique<Connection>();
    // PQconnectdb returns a handle even when connecting fails. The Connection already owns it, so
    // the throw below still closes it.
    c->conn = PQconnectdb(uri.c_str());
    if (PQstatus(c->conn) != CONNECTION_OK)
        throw StoreError("postgresql: " + oneLine(PQerrorMessage(c->conn)));
    // Notices ("already exists, skipping") are no news; errors come back with their results.
    PQsetNoticeProcessor(
        c->conn, [](void*, const char*) {}, nullptr);
    return c;
}

// Runs `body` on a pooled connection; a connection that broke is closed, not reused.
template <class F>
auto withConnection(ConnectionPool<Connection>& pool, F&& body) {
    // Only one lease may be held at a time: a body that called withConnection again would wait for
    // a second connection while holding the first, and with a pool of one it would wait forever.
    return pool.use<StoreError>(std::forward<F>(body),
                                [](Connection& c) { return PQstatus(c.conn) != CONNECTION_OK; });
}

// Builds the array text for kEntries, such as {A,B}. Ids go in without quotes, which holds only
// while they contain no comma, brace, quote or backslash. No players give {}, which matches no
// row.
std::string arrayLiteral(const std::vector<RankedPlayer>& players) {
    std::string list = "{";
    for (const RankedPlayer& p : players) {
        if (list.size() > 1) list += ',';
        list += p.playerId;  // checked to be hexadecimal digits when read from the index
    }
    return list + "}";
}

// Expects the columns id, score, score_seq in that order, none of them null, as kSnapshot,
// kScoresSince and kLeftPending select them.
std::vector<RankedPlayer> rankedPlayers(const Result& r) {
    std::vector<RankedPlayer> players;
    players.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i)
        players.push_back({r.text(i, 0), static_cast<std::int32_t>(r.integer(i, 1)), r.integer(i, 2)});
    return players;
}

// Expects the columns of kTop. Places follow from the row number: with start 20, the first row is
// at position 20 and the third at 22.
std::vector<LeaderboardEntry> entries(const Result& r, std::int64_t start) {
    std::vector<LeaderboardEntry> list;
    for (int i = 0; i < r.rows(); ++i)
        list.push_back({start + i, r.text(i, 1), r.text(i, 0), static_cast<std::int32_t>(r.integer(i, 2))});
    return list;
}

Seconds seconds(std::int64_t s) { return Seconds(std::chrono::seconds(s)); }

}  // namespace

// The pool's opener takes its own copy of uri_, so uri_ has to be initialised before pool_. The
// body opens a first connection, so an unreachable database makes construction throw.
PostgresStore::PostgresStore(std::string uri, int connections, std::unique_ptr<RedisRankIndex> index,
                             std::function<void(std::string_view)> log, std::string faultPoint)
    : log_(std::move(log)),
      uri_(std::move(uri)),
      faultPoint_(std::move(faultPoint)),
      pool_(connections, [uri = uri_] { return connect(uri); }),
      index_(std::move(index)) {
    withConnection(pool_, [](Connection& c) {
        // Several processes may start at once; the lock keeps their schema work apart.
        c.exec((std::string("SELECT pg_advisory_lock(") + kSchemaLock + ")").c_str());
        try {
            c.exec(kSchema);
        } catch (...) {
            // The lock belongs to the session and would outlive this lease in the pool, so it is
            // released by hand on both paths. Here the outcome is ignored, so that a second
            // failure cannot replace the first error.
            PQclear(PQexec(c.conn, (std::string("SELECT pg_advisory_unlock(") + kSchemaLock + ")").c_str()));
            throw;
        }
        c.exec((std::string("SELECT pg_advisory_unlock(") + kSchemaLock + ")").c_str());
    });
    // A failing Redis or a rebuild running elsewhere only makes this return false; the store
    // starts all the same.
    if (index_) rebuildIndex();
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // listen() runs here, on the constructing thread, before the follower starts. The local index
    // is therefore filled when the constructor returns, and a failure surfaces as its exception.
    follower_ = std::thread([this, listener = listen()]() mutable { follow(std::move(listener)); });
}

PostgresStore::~PostgresStore() {
    // Set before the wake-up, so that a follower woken by it finds the flag.
    stopping_ = true;
    std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) {
        // The follower sees stopping_ at its next poll, a quarter of a second later at most.
    }
    // Joined before wake_ is closed, because the follower polls that descriptor.
    follower_.join();
    close(wake_);
}

// Opens a connection outside the pool, as LISTEN holds only for the session that issued it, and
// refills the local index from the table. localReady_ comes last, so readers do not use the index
// before it is filled.
std::unique_ptr<PostgresStore::Connection> PostgresStore::listen() {
    auto c = connect(uri_);
    c->exec((std::string("LISTEN ") + kBoardChannel).c_str());
    // Listening before the snapshot: a write between the two is in both, which apply() allows.
    local_.replace(rankedPlayers(c->run(kSnapshot)));
    localReady_ = true;
    return c;
}

// Runs until stopping_ is set. A null connection means the last one was given up, and the next
// round starts over with listen(), whose full snapshot makes up for notifications missed in
// between.
void PostgresStore::follow(std::unique_ptr<Connection> c) {
    auto nextSweep = std::chrono::steady_clock::now();
    while (!stopping_) {
        try {
            if (!c) {
                c = listen();
                log("rank index in this process: following PostgreSQL again");
            }
            pollfd p[2] = {{PQsocket(c->conn), POLLIN, 0}, {wake_, POLLIN, 0}};
            // The time-out keeps sweeps going when nothing arrives. It also picks up notifications
            // that libpq already read during listen(), for which the socket no longer becomes
            // readable.
            poll(p, 2, 250);
            if (stopping_) break;
            if (!PQconsumeInput(c->conn)) throw StoreError("postgresql: " + oneLine(PQerrorMessage(c->conn)));
            while (PGnotify* n = PQnotifies(c->conn)) {
                std::string_view payload = n->extra;
                // Splits at the first and last colon. In 0123456789ABCDEF:500:42 they are at 16
                // and 20, giving value 500 and number 42. A payload without two colons is skipped.
                // This process hears its own writes too, so one that setScore() has applied
                // arrives here a second time.
                std::size_t a = payload.find(':'), b = payload.rfind(':');
                if (a != std::string_view::npos && b > a)
                    local_.apply({std::string(payload.substr(0, a)),
                                  static_cast<std::int32_t>(
                                      std::atoll(std::string(payload.substr(a + 1, b - a - 1)).c_str())),
                                  std::atoll(std::string(payload.substr(b + 1)).c_str())});
                PQfreemem(n);
            }
            if (index_ && std::chrono::steady_clock::now() >= nextSweep) {
                nextSweep = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                sweepPending();
            }
        } catch (const StoreError& e) {
            // Without a connection, changes are missed, so the local index goes out of use and one
            // line is logged per outage. Database errors from sweepPending() end up here as well.
            c.reset();
            if (localReady_.exchange(false))
                log(std::string("rank index in this process: not in use, ranking in SQL: ") +
                    logText(e.what()));
            // Waits a second before connecting again, in short steps so that the destructor is not
            // kept waiting for all of it.
            for (int i = 0; i < 10 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// Brings into Redis the score writes whose own process did not finish the job. Rows that fail stay
// pending and are found by a later sweep.
void PostgresStore::sweepPending() {
    if (!indexUsable()) return;
    try {
        auto left = withConnection(pool_, [](Connection& c) { return rankedPlayers(c.run(kLeftPending)); });
        for (const RankedPlayer& p : left) {
            // Applied before it is cleared: if the process stops between the two, the row remains
            // and the write is merely applied again.
            index_->apply(p);
            withConnection(pool_, [&](Connection& c) {
                c.run(kClearPending, {p.playerId, std::to_string(p.seq)});
            });
        }
        if (!left.empty())
            log("rank index: " + std::to_string(left.size()) + " score writes left behind taken into Redis");
    } catch (const IndexError& e) {
        indexFailed(e);
    }
}

void PostgresStore::log(std::string_view line) const {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Returns nullopt only when the identifier is unknown and write.create is false. An existing
// player gets the stored id back, and the freshly made one is dropped.
std::optional<LoginRecord> PostgresStore::login(const LoginWrite& write) {
    return withConnection(pool_, [&](Connection& c) -> std::optional<LoginRecord> {
        std::string now = std::to_string(write.now.time_since_epoch().count());
        if (!write.create) {
            Result r = c.run(kLogin, {write.identifierHash, now, write.countryCode});
            if (r.rows() == 0) return std::nullopt;
            return LoginRecord{r.text(0, 0), false};
        }
        // A taken id is as rare as a collision of 64 random bits; a few tries are plenty.
        for (int attempt = 0;; ++attempt) {
            try {
                Result r = c.run(kLoginOrCreate,
                                 {write.newPlayerId(), write.identifierHash, now, write.countryCode});
                return LoginRecord{r.text(0, 0), r.boolean(0, 1)};
            } catch (const PgError& e) {
                // Attempts run from 0 to 8, so the ninth clash in a row is passed on, as is any
                // other error at once.
                if (!e.uniqueViolation() || attempt == 8) throw;
            }
        }
    });
}

// Returns false only when the player does not exist. The table write, the notification and the
// pending row commit together; the indexes follow outside the transaction. An unchanged score
// writes nothing and leaves the indexes alone.
bool PostgresStore::setScore(std::string_view playerId, std::int32_t value) {
    std::optional<RankedPlayer> changed;
    bool found = withConnection(pool_, [&](Connection& c) {
        Tx t(c);
        // Keeps a rebuild from taking its snapshot while this write is open. Sequence numbers are
        // not committed in order: without the lock, a snapshot could hold 42 while 41 is
        // uncommitted, and a later search for numbers above 42 would never find 41.
        if (index_) c.run(kShareBoardLock, {kBoardLock});
        std::string id(playerId);
        Result old = c.run(kOldScore, {id});
        if (old.rows() == 0) return false;
        if (!old.isNull(0, 0) && old.integer(0, 0) == value) return true;  // same value: keeps its place
        Result r = c.run(kSetScore, {id, std::to_string(value)});
        changed = RankedPlayer{id, value, r.integer(0, 0)};
        std::string seq = std::to_string(changed->seq);
        // PostgreSQL delivers a notification only when its transaction commits, so listeners never
        // hear of a score that was rolled back.
        c.run(kNotify, {id + ":" + std::to_string(value) + ":" + seq});
        if (index_) c.run(kPending, {id, seq});
        t.commit();
        return true;
    });
    if (!changed) return found;
    // Ends the process at the point where the score is committed but no index knows it; the
    // pending row is what remains for a sweep.
    if (faultPoint_ == "after-score-commit") kill(getpid(), SIGKILL);
    // Applied directly rather than left to the notification, so that a read through this process
    // right after the write already finds it.
    local_.apply(*changed);
    if (index_) {
        bool applied = false;
        if (indexUsable()) {
            try {
                index_->apply(*changed);
                applied = true;
            } catch (const IndexError& e) {
                indexFailed(e);
            }
        }
        withConnection(pool_, [&](Connection& c) {
            if (applied)
                c.run(kClearPending, {changed->playerId, std::to_string(changed->seq)});
            else  // every index filled before this write now lacks it: mark them all stale
                c.run(kBumpGeneration);
        });
    }
    return found;
}

bool PostgresStore::setDisplayName(std::string_view playerId, std::string_view name) {
    return withConnection(pool_, [&](Connection& c) {
        // PostgreSQL counts matched rows even if the value stays the same, so 0 means there is no
        // such player.
        return c.run(kSetName, {std::string(playerId), std::string(name)}).affected() > 0;
    });
}

bool PostgresStore::setAvatarUrl(std::string_view playerId, std::string_view url) {
    return withConnection(pool_, [&](Connection& c) {
        return c.run(kSetAvatar, {std::string(playerId), std::string(url)}).affected() > 0;
    });
}

std::optional<PlayerRecord> PostgresStore::player(std::string_view playerId) {
    return withConnection(pool_, [&](Connection& c) -> std::optional<PlayerRecord> {
        Result r = c.run(kPlayer, {std::string(playerId)});
        if (r.rows() == 0) return std::nullopt;
        return PlayerRecord{std::string(playerId),    r.text(0, 0), seconds(r.integer(0, 1)),
                            seconds(r.integer(0, 2)), r.text(0, 3), r.text(0, 4)};
    });
}

std::vector<LeaderboardEntry> PostgresStore::topFromTable(std::int64_t start, int count) {
    return withConnection(pool_, [&](Connection& c) {
        return entries(c.run(kTop, {std::to_string(count), std::to_string(start)}), start);
    });
}

// Returns nullopt for an unknown player and an empty list for one without a score. The rank is
// counted in SQL over every scored player, which makes this the fallback for when no index can
// answer.
std::optional<std::vector<LeaderboardEntry>> PostgresStore::aroundFromTable(std::string_view playerId,
                                                                            int count) {
    return withConnection(pool_, [&](Connection& c) -> std::optional<std::vector<LeaderboardEntry>> {
        Tx t(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");  // one snapshot for all three
        Result standing = c.run(kStanding, {std::string(playerId)});
        if (standing.isNull(0, 0)) return std::nullopt;
        if (standing.isNull(0, 1)) return std::vector<LeaderboardEntry>{};
        Result rank = c.run(kRank, {standing.text(0, 1), standing.text(0, 2)});
        std::int64_t start = aroundStart(rank.integer(0, 0), rank.integer(0, 1), count);
        auto list = entries(c.run(kTop, {std::to_string(count), std::to_string(start)}), start);
        t.commit();
        return list;
    });
}

// Turns an index page into entries, or returns nullopt when the table disagrees with it: another
// generation, a missing player, or a different score or sequence number. Names come from the
// table, as the index holds none. The local index has no generation and passes nullopt to skip
// that test.
std::optional<std::vector<LeaderboardEntry>> PostgresStore::checkedEntries(
    const std::vector<RankedPlayer>& players, std::int64_t start, std::optional<std::int64_t> generation) {
    return withConnection(pool_, [&](Connection& c) -> std::optional<std::vector<LeaderboardEntry>> {
        Result r = c.run(kEntries, {arrayLiteral(players)});
        if (generation && r.integer(0, 0) != *generation) return std::nullopt;
        // The query returns rows in no particular order, so they are looked up by id and the list
        // is built in the order of the page.
        std::unordered_map<std::string, int> rows;
        for (int i = 0; i < r.rows(); ++i)
            if (!r.isNull(i, 1)) rows.emplace(r.text(i, 1), i);
        std::vector<LeaderboardEntry> list;
        for (const RankedPlayer& p : players) {
            auto it = rows.find(p.playerId);
            if (it == rows.end() || r.isNull(it->second, 3) || r.integer(it->second, 3) != p.value ||
                r.integer(it->second, 4) != p.seq) {
                return std::nullopt;
            }
            list.push_back(
                {start + static_cast<std::int64_t>(list.size()), r.text(it->second, 2), p.playerId, p.value});
        }
        return list;
    });
}

std::optional<std::vector<LeaderboardEntry>> PostgresStore::topFromIndex(std::int64_t start, int count) {
    auto page = index_->range(start, count);
    if (!page.generation) return std::nullopt;
    return checkedEntries(page.players, start, page.generation);
}

std::optional<std::vector<LeaderboardEntry>> PostgresStore::topFromLocal(std::int64_t start, int count) {
    if (!localReady_) return std::nullopt;
    return checkedEntries(local_.range(start, count).players, start, std::nullopt);
}

// The outer optional says whether the index could answer, the inner one whether the player exists.
// An unknown player is thus a full answer (a set outer, an empty inner), while an empty outer
// sends around() on to the table.
std::optional<std::optional<std::vector<LeaderboardEntry>>> PostgresStore::aroundFromLocal(
    std::string_view playerId, int count) {
    using Answer = std::optional<std::vector<LeaderboardEntry>>;
    if (!localReady_) return std::nullopt;
    Result standing =
        withConnection(pool_, [&](Connection& c) { return c.run(kStanding, {std::string(playerId)}); });
    if (standing.isNull(0, 0)) return Answer{};
    if (standing.isNull(0, 1)) return Answer{std::vector<LeaderboardEntry>{}};
    auto page = local_.around(
        {std::string(playerId), static_cast<std::int32_t>(standing.integer(0, 1)), standing.integer(0, 2)},
        count);
    if (!page) return std::nullopt;
    auto list = checkedEntries(page->players, page->start, std::nullopt);
    if (!list) return std::nullopt;
    return Answer{std::move(*list)};
}

std::optional<std::optional<std::vector<LeaderboardEntry>>> PostgresStore::aroundFromIndex(
    std::string_view playerId, int count) {
    using Answer = std::optional<std::vector<LeaderboardEntry>>;
    // The score, its sequence number and the generation come from one statement, so they belong
    // together when compared with what Redis reports.
    Result standing =
        withConnection(pool_, [&](Connection& c) { return c.run(kStanding, {std::string(playerId)}); });
    if (standing.isNull(0, 0)) return Answer{};
    if (standing.isNull(0, 1)) return Answer{std::vector<LeaderboardEntry>{}};
    RankedPlayer me{std::string(playerId), static_cast<std::int32_t>(standing.integer(0, 1)),
                    standing.integer(0, 2)};
    auto rank = index_->rank(me);
    // Either the index belongs to another generation or it does not hold the player at this score;
    // fromIndex() then tries again.
    if (rank.generation != standing.integer(0, 3) || !rank.rank) return std::nullopt;
    std::int64_t start = aroundStart(*rank.rank, rank.total, count);
    auto page = index_->range(start, count);
    if (!page.generation) return std::nullopt;
    auto list = checkedEntries(page.players, start, page.generation);
    if (!list) return std::nullopt;
    return Answer{std::move(*list)};
}

// Reads through the index: a stale read is tried once more (a write may have been between
// its two halves), then the index is rebuilt and read again. nullopt: answer from the table.
template <class T, class F>
std::optional<T> PostgresStore::fromIndex(F&& read) {
    // Only index errors are caught here; a database error goes on to the caller, since the other
    // ways of ranking need the database too.
    if (!index_ || !indexUsable()) return std::nullopt;
    try {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt == 2 && !rebuildIndex()) return std::nullopt;
            // Tests the outer optional only, so an answer meaning "no such player" ends the loop
            // instead of causing a rebuild.
            if (auto answer = read()) {
                if (indexDown_.exchange(false)) log("rank index: in use again");
                return answer;
            }
        }
    } catch (const IndexError& e) {
        indexFailed(e);
    }
    return std::nullopt;
}

// A monotonic clock, so that setting the system time neither stretches nor cuts short the pause
// after a failure.
std::int64_t PostgresStore::steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// After a failure the index counts as usable again once the pause is over, and the next call then
// serves as the probe.
bool PostgresStore::indexUsable() const { return !indexDown_ || steadyMillis() >= retryIndexAt_; }

// The retry time is set before the flag, so a thread that sees the index down does not act on an
// old retry time. Only the call that flips the flag logs, giving one line per outage.
void PostgresStore::indexFailed(const StoreError& e) {
    // An unreachable Redis can take a connect time-out per try: try again only after a pause.
    retryIndexAt_ = steadyMillis() + kIndexRetryMillis;
    if (!indexDown_.exchange(true)) log(std::string("rank index: not in use, ranking in SQL: ") + e.what());
}

std::vector<LeaderboardEntry> PostgresStore::top(std::int64_t start, int count) {
    if (auto list = fromIndex<std::vector<LeaderboardEntry>>([&] { return topFromIndex(start, count); }))
        return *list;
    if (auto list = topFromLocal(start, count)) return *list;
    return topFromTable(start, count);
}

// Dereferencing strips only the outer optional; what is returned may still be nullopt for an
// unknown player.
std::optional<std::vector<LeaderboardEntry>> PostgresStore::around(std::string_view playerId, int count) {
    using Answer = std::optional<std::vector<LeaderboardEntry>>;
    if (auto answer = fromIndex<Answer>([&] { return aroundFromIndex(playerId, count); })) return *answer;
    if (auto answer = aroundFromLocal(playerId, count)) return *answer;
    return aroundFromTable(playerId, count);
}

// Refills Redis from the table, one process at a time. Returns false when another process holds
// the Redis lock or Redis fails; readers then use another way of ranking. Database errors are
// passed on.
bool PostgresStore::rebuildIndex() {
    if (!index_) return false;
    try {
        auto token = index_->tryLock();
        if (!token) return false;
        // Gives the lock back on every way out, exceptions included. It catches store errors
        // because a destructor that throws while an exception is in flight would end the process.
        struct Unlock {
            RedisRankIndex& index;
            const std::string& token;
            ~Unlock() {
                try {
                    index.unlock(token);
                } catch (const StoreError&) {
                    // The lock's lease runs out by itself.
                }
            }
        } unlock{*index_, *token};

        std::int64_t generation = 0, newest = 0;
        std::vector<RankedPlayer> players;
        withConnection(pool_, [&](Connection& c) {
            Tx t(c);
            // Waits for score writes already under way to commit and holds back new ones until the
            // snapshot is read.
            c.run(kTakeBoardLock, {kBoardLock});
            // Read before the snapshot: if the generation is raised in between, the new index
            // carries the older number and is refused, rather than passing as current.
            generation = c.run(kGeneration).integer(0, 0);
            players = rankedPlayers(c.run(kSnapshot));
            // Ends the lock before Redis is filled, so score writes wait only for the snapshot and
            // not for the load.
            t.commit();
        });
        // With no scores, newest stays 0 and the query below returns everything written since, as
        // the sequence starts at 1.
        for (const RankedPlayer& p : players) newest = std::max(newest, p.seq);
        index_->replace(generation, players);
        // Writes after the snapshot went to the old index or found none: replay them.
        auto later = withConnection(pool_, [&](Connection& c) {
            return rankedPlayers(c.run(kScoresSince, {std::to_string(newest)}));
        });
        for (const RankedPlayer& p : later) index_->apply(p);
        log("rank index: rebuilt from PostgreSQL with " + std::to_string(players.size()) + " entries");
        indexDown_ = false;
        return true;
    } catch (const IndexError& e) {
        indexFailed(e);
        return false;
    }
}

// Makes one round trip to the database and throws a StoreError when it fails; a connection found
// broken on the way is closed by the pool.
void PostgresStore::ping() {
    withConnection(pool_, [](Connection& c) { c.exec("SELECT 1"); });
}

}  // namespace spin::server
