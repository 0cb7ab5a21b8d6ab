#pragma once
// The store at scale: PostgreSQL as the system of record, optionally with a Redis rank index.
// Several server processes may share one database (and one Redis): they keep nothing between
// requests that another would need.
//
// Without an index, ranks and pages are counted in SQL. With one, writes go to PostgreSQL
// first and then to the index; reads take ranks from the index and check every entry they
// return against PostgreSQL. An index found missing or stale is rebuilt from PostgreSQL (at
// start too); while it cannot be used, the answer comes from SQL, so Redis failing only
// slows reads down.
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

#include "server/core/ConnectionPool.hpp"
#include "server/core/RedisRankIndex.hpp"
#include "server/core/Store.hpp"

namespace spin::server {

class PostgresStore final : public Store {
public:
    // Connects, creates the tables when missing and fills the index; throws StoreError when
    // PostgreSQL cannot be reached. An unreachable Redis is only logged.
    PostgresStore(std::string uri, int connections, std::unique_ptr<RedisRankIndex> index,
                  std::function<void(std::string_view)> log = {});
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
    std::vector<LeaderboardEntry> topFromTable(std::int64_t start, int count);
    std::optional<std::vector<LeaderboardEntry>> aroundFromTable(std::string_view playerId, int count);
    // nullopt: the index is stale (or was, and could not be rebuilt) or unreachable.
    std::optional<std::vector<LeaderboardEntry>> topFromIndex(std::int64_t start, int count);
    std::optional<std::optional<std::vector<LeaderboardEntry>>> aroundFromIndex(std::string_view playerId,
                                                                                int count);
    // The page's entries with their names, or nullopt when the page disagrees with the table.
    std::optional<std::vector<LeaderboardEntry>> checkedEntries(const RedisRankIndex::Page& page,
                                                                std::int64_t start);
    template <class T, class F>
    std::optional<T> fromIndex(F&& read);
    bool indexUsable() const;
    void indexFailed(const StoreError& e);
    static std::int64_t steadyMillis();
    void log(std::string_view line) const;

    std::function<void(std::string_view)> log_;
    Pool pool_;
    std::unique_ptr<RedisRankIndex> index_;
    std::atomic<bool> indexDown_{false};
    std::atomic<std::int64_t> retryIndexAt_{0};
    static constexpr std::int64_t kIndexRetryMillis = 1000;
};

}  // namespace spin::server
