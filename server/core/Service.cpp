/*
 * Checks each client request, then passes it to the store and shapes the answer. Apart from login,
 * which issues the session token, requests go through a token check that also counts against the
 * player's rate limit; changes further require that the token belongs to the player being changed.
 * Store calls run inside a wrapper that turns a StoreError into an Unavailable error, so bad input
 * comes back as a result and not as an exception.
 */
#include "server/core/Service.hpp"

#include <sodium.h>

#include <cstdio>
#include <limits>
#include <set>

#include "server/core/LogText.hpp"
#include "server/core/Names.hpp"

namespace spin::server {

namespace {

Error badRequest(std::string message) { return fail(ErrorCode::BadRequest, std::move(message)); }
Error notFound(std::string message) { return fail(ErrorCode::NotFound, std::move(message)); }

// Each byte gives two digits, high half first: 0xA7 becomes "A7", so eight bytes make a 16-digit
// id. Needs sodium_init, which the constructor calls.
std::string newPlayerId() {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return id;
}

// Returns the error, or nothing when the id is good, so in `if (auto e = ...)` the branch taken is
// the failure.
std::optional<Error> checkPlayerId(std::string_view id) {
    if (!isPlayerId(id)) return badRequest("player id is malformed");
    return std::nullopt;
}

std::optional<Error> checkStatistic(std::string_view name) {
    if (name != kScoreStatistic) return notFound("no statistic of that name");
    return std::nullopt;
}

bool isAvatarUrl(std::string_view url) {
    if (url.empty()) return true;
    if (url.size() > kAvatarUrlMaxBytes || !url.starts_with("https://") || url.size() == 8) return false;
    // Refuses spaces, control characters and all bytes outside ASCII. Where char is signed, bytes
    // from 0x80 up are negative and fail the first test; where it is unsigned they fail the
    // second.
    for (char c : url)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace

// `geo` may be null; login then leaves the country empty. A limiter given in the options replaces
// the local one, which lets several servers share the counts. options_ moves from `options`, so it
// must be initialized after the members that read it.
Service::Service(Store& store, const ServerKeys& keys, const GeoCountry* geo, ServiceOptions options)
    : store_(store),
      geo_(geo),
      identifierHash_(keys.identifierKey()),
      tokens_(keys.tokenKey(), options.tokenLifetime),
      perPlayer_(options.playerLimiter ? options.playerLimiter
                                       : std::make_shared<LocalRateLimiter>(options.perPlayer)),
      options_(std::move(options)) {
    if (sodium_init() < 0) std::abort();  // only when the system has no randomness at all
}

// Wall time in whole seconds, used for tokens and logins; options_.clock replaces it when set.
Seconds Service::now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The detail goes to the log alone; the client gets a fixed text that tells nothing about the
// database.
Error Service::storeFailure(const StoreError& e) const {
    std::string line = logText(e.what(), 1024);  // a database's message may quote a client's value
    if (options_.log)
        options_.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return fail(ErrorCode::Unavailable, "the leaderboard store is not reachable");
}

// An error that `body` returns passes through unchanged. Only StoreError and its subclasses, such
// as RedisError, are caught; other exceptions travel on to the caller.
template <class T, class F>
Result<T> Service::guarded(F&& body) {
    try {
        return body();
    } catch (const StoreError& e) {
        return storeFailure(e);
    }
}

// Unlike caller(), this does not count against the player's rate limit.
Result<std::string> Service::authenticate(std::string_view token) const {
    return tokens_.verify(token, now());
}

// The token is verified first, so a forged one cannot use up another player's allowance. take()
// answers 0 to go ahead, otherwise the seconds to wait, which are handed on as the retry time.
Result<std::string> Service::caller(std::string_view token) {
    auto player = tokens_.verify(token, now());
    if (!player) return player;
    if (int wait = perPlayer_->take(player.value(), RateLimiter::Clock::now())) {
        Error e = fail(ErrorCode::TooManyRequests, "too many requests for this player");
        e.retryAfterSeconds = wait;
        return e;
    }
    return player;
}

// Goes through caller(), so a request refused as Forbidden still counts against the sender's
// limit.
Result<std::string> Service::owner(std::string_view token, std::string_view playerId) {
    auto player = caller(token);
    if (!player) return player;
    if (player.value() != playerId)
        return fail(ErrorCode::Forbidden, "a player may change only its own data");
    return player;
}

Result<LoginAnswer> Service::login(const LoginRequest& request) {
    std::size_t size = request.customId.size();
    if (size < kCustomIdMinBytes || size > kCustomIdMaxBytes) {
        return badRequest("custom id must be " + std::to_string(kCustomIdMinBytes) + " to " +
                          std::to_string(kCustomIdMaxBytes) + " bytes");
    }
    // Upper-cased before the check, so "de" is accepted as "DE". An empty code is no error and
    // leaves the choice to the address lookup below.
    std::string country = request.countryCode;
    for (char& c : country)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!country.empty() && !GeoCountry::isCountryCode(country))
        return badRequest("country code must be an ISO 3166-1 alpha-2 code");

    // From here on the hash stands for the custom id: the limiter and the store never see the id
    // itself. The "login:" prefix keeps these buckets apart from those that caller() keys by bare
    // player id.
    std::string hash = identifierHash_(request.customId);
    if (int wait = perPlayer_->take("login:" + hash, RateLimiter::Clock::now())) {
        Error e = fail(ErrorCode::TooManyRequests, "too many logins for this account");
        e.retryAfterSeconds = wait;
        return e;
    }
    // Runs after the limiter, so refused logins cost no lookup, and only when the client named no
    // country.
    if (country.empty() && geo_ && !request.clientAddress.empty())
        country = geo_->countryOf(request.clientAddress);

    return guarded<LoginAnswer>([&]() -> Result<LoginAnswer> {
        // One time serves both the login record and the token, so they cannot differ by a second.
        // The id generator is passed as a function, not called here.
        Seconds at = now();
        auto record = store_.login({hash, request.createAccount, newPlayerId, at, country});
        if (!record) return notFound("no account for this custom id; ask to create one");
        IssuedToken token = tokens_.issue(record->playerId, at);
        return LoginAnswer{record->playerId, std::move(token.token), token.expiry, record->created};
    });
}

// The id's form is checked before the token, so a malformed id costs nothing of the player's
// allowance. All updates are checked before the first write.
Result<UpdateStatisticsAnswer> Service::updateStatistics(const UpdateStatisticsRequest& request) {
    if (auto e = checkPlayerId(request.playerId)) return *e;
    auto player = owner(request.sessionToken, request.playerId);
    if (!player) return player.error();
    if (request.statistics.empty()) return badRequest("no statistic to update");
    std::set<std::string_view> seen;
    for (const StatisticUpdate& update : request.statistics) {
        if (auto e = checkStatistic(update.name)) return *e;
        // As checkStatistic accepts a single name and repeats are refused, a request that gets
        // past this loop holds exactly one update.
        if (!seen.insert(update.name).second) return badRequest("a statistic is named twice");
        // Must come before the cast to 32 bits below: 2147483647 passes, 2147483648 is refused
        // instead of being changed by the cast.
        if (update.value < 0 || update.value > std::numeric_limits<std::int32_t>::max())
            return badRequest("statistic value must be 0 to 2147483647");
        // The version is optional; a client that sends none skips this check.
        if (update.version && *update.version != kStatisticVersion)
            return fail(ErrorCode::Conflict, "statistic version is not the current one (0)");
    }
    return guarded<UpdateStatisticsAnswer>([&]() -> Result<UpdateStatisticsAnswer> {
        for (const StatisticUpdate& update : request.statistics)
            if (!store_.setScore(request.playerId, static_cast<std::int32_t>(update.value)))
                return notFound("no such player");
        return UpdateStatisticsAnswer{};
    });
}

Result<UpdateDisplayNameAnswer> Service::updateDisplayName(const UpdateDisplayNameRequest& request) {
    if (auto e = checkPlayerId(request.playerId)) return *e;
    auto player = owner(request.sessionToken, request.playerId);
    if (!player) return player.error();
    // The normalized name is what gets stored and returned, so the answer may differ from what the
    // client sent.
    auto name = normalizeDisplayName(request.displayName);
    if (!name) return name.error();
    return guarded<UpdateDisplayNameAnswer>([&]() -> Result<UpdateDisplayNameAnswer> {
        if (!store_.setDisplayName(request.playerId, name.value())) return notFound("no such player");
        return UpdateDisplayNameAnswer{name.value()};
    });
}

Result<UpdateAvatarUrlAnswer> Service::updateAvatarUrl(const UpdateAvatarUrlRequest& request) {
    if (auto e = checkPlayerId(request.playerId)) return *e;
    auto player = owner(request.sessionToken, request.playerId);
    if (!player) return player.error();
    if (!isAvatarUrl(request.avatarUrl))
        return badRequest("avatar url must be an https address of at most 512 bytes, or empty");
    return guarded<UpdateAvatarUrlAnswer>([&]() -> Result<UpdateAvatarUrlAnswer> {
        if (!store_.setAvatarUrl(request.playerId, request.avatarUrl)) return notFound("no such player");
        return UpdateAvatarUrlAnswer{};
    });
}

// Any player with a valid token may read the board. The token comes first, so requests with bad
// arguments count against the limit too.
Result<LeaderboardAnswer> Service::leaderboard(const LeaderboardRequest& request) {
    auto player = caller(request.sessionToken);
    if (!player) return player.error();
    if (auto e = checkStatistic(request.statisticName)) return *e;
    if (request.startPosition < 0) return badRequest("start position must be 0 or more");
    if (request.maxCount < 1 || request.maxCount > kLeaderboardMaxCount)
        return badRequest("max count must be 1 to " + std::to_string(kLeaderboardMaxCount));
    return guarded<LeaderboardAnswer>([&]() -> Result<LeaderboardAnswer> {
        return LeaderboardAnswer{store_.top(request.startPosition, request.maxCount)};
    });
}

// Uses caller(), not owner(): the player in the middle may be someone other than the one asking.
Result<LeaderboardAnswer> Service::leaderboardAroundPlayer(const AroundPlayerRequest& request) {
    auto player = caller(request.sessionToken);
    if (!player) return player.error();
    if (auto e = checkStatistic(request.statisticName)) return *e;
    if (auto e = checkPlayerId(request.playerId)) return *e;
    if (request.maxCount < 1 || request.maxCount > kAroundPlayerMaxCount)
        return badRequest("max count must be 1 to " + std::to_string(kAroundPlayerMaxCount));
    return guarded<LeaderboardAnswer>([&]() -> Result<LeaderboardAnswer> {
        auto entries = store_.around(request.playerId, request.maxCount);
        if (!entries) return notFound("no such player");
        return LeaderboardAnswer{std::move(*entries)};
    });
}

Result<PlayerProfile> Service::playerProfile(const PlayerProfileRequest& request) {
    auto player = caller(request.sessionToken);
    if (!player) return player.error();
    if (auto e = checkPlayerId(request.playerId)) return *e;
    return guarded<PlayerProfile>([&]() -> Result<PlayerProfile> {
        auto record = store_.player(request.playerId);
        if (!record) return notFound("no such player");
        const ProfileConstraints& show = request.constraints;
        PlayerProfile profile{record->playerId};
        if (show.showCreated) profile.created = record->createdAt;
        if (show.showDisplayName) profile.displayName = record->displayName;
        if (show.showLastLogin) profile.lastLogin = record->lastLoginAt;
        if (show.showAvatarUrl) profile.avatarUrl = record->avatarUrl;
        // An empty list means that locations were asked for but no country is known; without the
        // request the field stays unset.
        if (show.showLocations) {
            profile.locations.emplace();
            if (!record->countryCode.empty()) profile.locations->push_back({record->countryCode});
        }
        return profile;
    });
}

// Reports a failed ping as an unhealthy state instead of an error. storeFailure is called for its
// log line, and the error it returns is dropped.
Health Service::health() {
    try {
        store_.ping();
        return {true};
    } catch (const StoreError& e) {
        storeFailure(e);
        return {false};
    }
}

}  // namespace spin::server
