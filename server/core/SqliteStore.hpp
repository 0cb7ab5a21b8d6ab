#pragma once
// The embedded store: one SQLite file in WAL mode, no set-up. Writes go through one
// connection, one at a time, and are on disk when they return (synchronous=FULL); reads use
// a small pool of connections and run beside the writer. The board's order is kept in a
// RankIndex, filled from the file when it opens and updated by every score write, so a rank
// or a page costs a logarithm instead of a count over the table. A file it creates is the
// owner's alone (0600), like the key file beside it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/ConnectionPool.hpp"
#include "server/core/RankIndex.hpp"
#include "server/core/Store.hpp"

struct sqlite3;

namespace spin::server {

class SqliteStore final : public Store {
public:
    // Opens or creates the file; throws StoreError when it cannot, or when the file belongs to
    // some other program.
    explicit SqliteStore(std::string path, int readers = 8);
    ~SqliteStore() override;

    std::optional<LoginRecord> login(const LoginWrite& write) override;
    bool setScore(std::string_view playerId, std::int32_t value) override;
    bool setDisplayName(std::string_view playerId, std::string_view name) override;
    bool setAvatarUrl(std::string_view playerId, std::string_view url) override;
    std::optional<PlayerRecord> player(std::string_view playerId) override;
    std::vector<LeaderboardEntry> top(std::int64_t start, int count) override;
    std::optional<std::vector<LeaderboardEntry>> around(std::string_view playerId, int count) override;
    void ping() override;

    struct Connection;

private:
    bool setText(const char* sql, std::string_view playerId, std::string_view text);
    std::vector<LeaderboardEntry> named(const RankIndex::Page& page);

    std::string path_;
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;
    ConnectionPool<Connection> readers_;
    RankIndex index_;
};

}  // namespace spin::server
