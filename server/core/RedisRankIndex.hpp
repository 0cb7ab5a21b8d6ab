#pragma once
// The rank index beside PostgreSQL: the board as a Redis sorted set, so that a rank or a page
// costs a logarithm instead of a count over the table. PostgreSQL stays the system of record:
// this index can always be rebuilt from it, and it knows nothing that PostgreSQL does not.
//
// A member is "SEQ:PLAYERID" with SEQ the 16 hexadecimal digits of the write that gave the
// player its value, and its sort score is the negated value: ascending order is then value
// first, and among equal values who reached the value first. A hash maps each player to its
// member, so that a newer write replaces an older one and never the other way round.
//
// A marker "GENERATION:RUNID" says which board the index holds: the generation that
// PostgreSQL kept when the index was filled, on the Redis run that holds it. An index without
// the marker, of another generation or from another Redis run (restarted, restored) is stale.
// Failures to reach Redis throw IndexError.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/RankIndex.hpp"
#include "server/core/RedisClient.hpp"
#include "server/core/Store.hpp"

namespace spin::server {

using IndexError = RedisError;

struct RedisSettings {
    std::string url;  // redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:///PATH[?db=N]
    std::string keyPrefix = "spinshot:";
    int connections = 8;
};

class RedisRankIndex {
public:
    // Throws StoreError for a malformed address; connects when first used.
    explicit RedisRankIndex(RedisSettings settings);
    ~RedisRankIndex();

    // What the index holds, as far as one read saw it. `generation` is empty when the marker
    // is missing or from another Redis run.
    struct Page {
        std::optional<std::int64_t> generation;
        std::vector<RankedPlayer> players;  // from `start`, in board order
    };
    Page range(std::int64_t start, int count);

    struct Rank {
        std::optional<std::int64_t> generation;
        std::optional<std::int64_t> rank;  // empty: the index lacks this member
        std::int64_t total = 0;
    };
    Rank rank(const RankedPlayer& player);

    // Puts a player's newer value in; older or equal writes change nothing, and neither does
    // anything while the index has no marker (it will be rebuilt in full).
    void apply(const RankedPlayer& player);

    // Replaces the whole index by `players`, marked as `generation`.
    void replace(std::int64_t generation, const std::vector<RankedPlayer>& players);

    // One rebuilder at a time across processes: a lock with a lease time.
    std::optional<std::string> tryLock();
    void unlock(const std::string& token);

private:
    static std::string marker(const RedisClient::Connection& c, std::int64_t generation);
    static std::optional<std::int64_t> generationOf(const RedisClient::Connection& c,
                                                    const std::string& marker);

    RedisSettings settings_;
    std::string zset_, members_, marker_, lock_;
    RedisClient client_;
};

}  // namespace spin::server
