#pragma once
// Where players and the board live. The service checks every rule before it calls a store;
// a store only keeps records and orders the board. Every method may be called from several
// threads at once. Failures to reach or write the store throw StoreError.
//
// Board order: higher value first; equal values in the order they were reached (a write that
// changes a player's value moves it behind everyone who already had that value; writing the
// same value again keeps the player's place). The order is total, so it is stable.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/Api.hpp"

namespace spin::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoginWrite {
    std::string identifierHash;
    bool create = false;
    std::function<std::string()> newPlayerId;  // asked again if an id is already taken
    Seconds now;
    std::string countryCode;  // empty: keep the stored location
};

struct LoginRecord {
    std::string playerId;
    bool created = false;
};

struct PlayerRecord {
    std::string playerId;
    std::string displayName;
    Seconds createdAt;
    Seconds lastLoginAt;
    std::string avatarUrl;
    std::string countryCode;  // empty: no known location
};

class Store {
public:
    virtual ~Store() = default;

    // The player with this identifier, created when absent and `create` is set; records the
    // login time and a given country. nullopt: no such player and no creation asked.
    virtual std::optional<LoginRecord> login(const LoginWrite& write) = 0;
    // false: no such player.
    virtual bool setScore(std::string_view playerId, std::int32_t value) = 0;
    virtual bool setDisplayName(std::string_view playerId, std::string_view name) = 0;
    virtual bool setAvatarUrl(std::string_view playerId, std::string_view url) = 0;

    virtual std::optional<PlayerRecord> player(std::string_view playerId) = 0;
    // Up to `count` entries from `start` (0-based) in board order.
    virtual std::vector<LeaderboardEntry> top(std::int64_t start, int count) = 0;
    // Up to `count` entries around the player (see aroundStart); empty when the player has no
    // score yet; nullopt when there is no such player.
    virtual std::optional<std::vector<LeaderboardEntry>> around(std::string_view playerId, int count) = 0;

    // Throws StoreError when the store cannot answer.
    virtual void ping() = 0;
};

// The first position of a window of `count` entries around the player at `rank` on a board of
// `total` entries: the player in the middle (the earlier middle for even counts), pushed back
// inside the board at its top and its bottom.
inline std::int64_t aroundStart(std::int64_t rank, std::int64_t total, int count) {
    std::int64_t start = rank - (count - 1) / 2;
    return std::max<std::int64_t>(0, std::min(start, total - count));
}

}  // namespace spin::server
