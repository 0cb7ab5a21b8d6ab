#pragma once
// The store at scale: PostgreSQL as the system of record, optionally with a Redis rank index.
// Several server processes may share one database (and one Redis): they keep nothing between
// requests that another would need.
//
// Every process also keeps the board's order in a RankIndex of its own, filled from the table
// at start and following every score write of every process: a write notifies its new value
// in its own transaction (NOTIFY, delivered with the commit or not at all), and each process
// listens. Reads take ranks and pages from Redis when there is one, else from that index, and
// check every entry they return against PostgreSQL; only while neither can answer is a rank
// counted in SQL.
//
// Writes go to PostgreSQL first and then to Redis. A write also leaves a row in
// index_pending, removed once Redis has it: a process that dies between its commit and its
// Redis update leaves the row behind, and every process sweeps rows older than a moment into
// Redis, so the boards agree again within a second or two. An index found missing or stale is
// rebuilt from PostgreSQL (at start too).
//
// Consistency of a rebuild with writes running beside it: a score write holds a shared
// advisory lock for its transaction, the rebuild's snapshot holds it exclusively, so the
// snapshot contains every write before it and every later write has a higher sequence number;
// the rebuild replays those after swapping the index in. A write that cannot reach Redis
// raises the board's generation in PostgreSQL, which marks every index filled before as stale.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/core/ConnectionPool.hpp"
#include "server/core/RankIndex.hpp"
#include "server/core/RedisRankIndex.hpp"
#include "server/core/Store.hpp"

namespace spin::server {

class PostgresStore final : public Store {
public:
    // Connects, creates the tables when missing and fills the index; throws StoreError when
    // PostgreSQL cannot be reached. An unreachable Redis is only logged.
    // `faultPoint` "after-score-commit" kills the process there, for tests of a crash.
    PostgresStore(std::string uri, int connections, std::unique_ptr<RedisRankIndex> index,
                  std::function<void(std::string_view)> log = {}, std::string faultPoint = {});
    ~PostgresStore() override;

    std::optional<LoginRecord> login(const LoginWrite& write) override;
    bool setScore(std::string_view playerId, std::int32_t value) override;
    bool setDisplayName(std::string_view playerId, std::string_view name) override;
    bool setAvatarUrl(std::string_view playerId, std::string_view url) override;
    std::optional<PlayerRecord> player(std::string_view playerId) override;
    std::vector<LeaderboardEntry> top(std::int64_t start, int count) override;
    std::optional<std::vector<LeaderboardEntry>> around(std::string_view playerId, int count) override;
    void ping() override;

    // Refills the index from the table; false when another process is already at it or Redis
    // cannot be reached.
    bool rebuildIndex();

    struct Connection;

private:
    using Pool = ConnectionPool<Connection>;
    // Listens for score writes and keeps local_ with them; sweeps index_pending into Redis.
    void follow(std::unique_ptr<Connection> listener);
    std::unique_ptr<Connection> listen();
    void sweepPending();
    std::vector<LeaderboardEntry> topFromTable(std::int64_t start, int count);
    std::optional<std::vector<LeaderboardEntry>> topFromLocal(std::int64_t start, int count);
    std::optional<std::optional<std::vector<LeaderboardEntry>>> aroundFromLocal(std::string_view playerId,
                                                                                int count);
    std::optional<std::vector<LeaderboardEntry>> aroundFromTable(std::string_view playerId, int count);
    // nullopt: the index is stale (or was, and could not be rebuilt) or unreachable.
    std::optional<std::vector<LeaderboardEntry>> topFromIndex(std::int64_t start, int count);
    std::optional<std::optional<std::vector<LeaderboardEntry>>> aroundFromIndex(std::string_view playerId,
                                                                                int count);
    // The page's entries with their names, or nullopt when the page disagrees with the table.
    // `generation`, when given, must still be the table's.
    std::optional<std::vector<LeaderboardEntry>> checkedEntries(const std::vector<RankedPlayer>& players,
                                                                std::int64_t start,
                                                                std::optional<std::int64_t> generation);
    template <class T, class F>
    std::optional<T> fromIndex(F&& read);
    bool indexUsable() const;
    void indexFailed(const StoreError& e);
    static std::int64_t steadyMillis();
    void log(std::string_view line) const;

    std::function<void(std::string_view)> log_;
    std::string uri_, faultPoint_;
    Pool pool_;
    std::unique_ptr<RedisRankIndex> index_;
    RankIndex local_;
    std::atomic<bool> localReady_{false};
    std::atomic<bool> stopping_{false};
    int wake_ = -1;  // an eventfd that ends the follower's wait
    std::thread follower_;
    std::atomic<bool> indexDown_{false};
    std::atomic<std::int64_t> retryIndexAt_{0};
    static constexpr std::int64_t kIndexRetryMillis = 1000;
};

}  // namespace spin::server
