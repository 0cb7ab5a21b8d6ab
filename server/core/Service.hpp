#pragma once
// The leaderboard service: every rule of accounts, sessions, names, scores, boards and
// profiles, over one Store. The HTTP front and an in-process caller use it alike; it knows
// nothing of either. All methods may be called from several threads at once.
//
// Access: login needs no token; everything else needs a valid session token. Reads work for
// any player's data; writes only for the token's own player (Forbidden otherwise).
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "server/core/Api.hpp"
#include "server/core/Error.hpp"
#include "server/core/GeoCountry.hpp"
#include "server/core/IdentifierHash.hpp"
#include "server/core/RateLimiter.hpp"
#include "server/core/ServerKeys.hpp"
#include "server/core/Store.hpp"
#include "server/core/Tokens.hpp"

namespace spin::server {

struct ServiceOptions {
    std::chrono::seconds tokenLifetime = std::chrono::hours(24);
    // Requests per player (and logins per custom identifier). One opening of the game's
    // leaderboard panel asks about 54 questions (one profile a row), so ten openings in a row
    // must pass; a player's flood still stops after that.
    RateLimit perPlayer{20, 600};
    // Counts perPlayer when set (shared by every server of a board); else counted here.
    std::shared_ptr<RateLimiter> playerLimiter;
    std::function<Seconds()> clock;             // empty: the system clock
    std::function<void(std::string_view)> log;  // store failures; empty: standard error
};

struct Health {
    bool storeReachable = false;
};

class Service {
public:
    // `geo` may be null: then only a login's own country gives a location.
    Service(Store& store, const ServerKeys& keys, const GeoCountry* geo, ServiceOptions options = {});

    Result<LoginAnswer> login(const LoginRequest& request);
    Result<UpdateStatisticsAnswer> updateStatistics(const UpdateStatisticsRequest& request);
    Result<UpdateDisplayNameAnswer> updateDisplayName(const UpdateDisplayNameRequest& request);
    Result<UpdateAvatarUrlAnswer> updateAvatarUrl(const UpdateAvatarUrlRequest& request);
    Result<LeaderboardAnswer> leaderboard(const LeaderboardRequest& request);
    Result<LeaderboardAnswer> leaderboardAroundPlayer(const AroundPlayerRequest& request);
    Result<PlayerProfile> playerProfile(const PlayerProfileRequest& request);
    Health health();
    // The token's player, without charging its rate: the front asks before it reads a body.
    Result<std::string> authenticate(std::string_view token) const;

private:
    Seconds now() const;
    // The token's player, charged one request of its rate.
    Result<std::string> caller(std::string_view token);
    // As caller(), and the token must belong to `playerId`.
    Result<std::string> owner(std::string_view token, std::string_view playerId);
    Error storeFailure(const StoreError& e) const;
    template <class T, class F>
    Result<T> guarded(F&& body);

    Store& store_;
    const GeoCountry* geo_;
    IdentifierHash identifierHash_;
    Tokens tokens_;
    std::shared_ptr<RateLimiter> perPlayer_;
    ServiceOptions options_;
};

}  // namespace spin::server
