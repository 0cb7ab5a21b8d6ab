#pragma once
// The online game backend as game code sees it: accounts made from a custom identifier, one
// score statistic, display names, the leaderboard and the player profiles.
//
// Every call returns at once. Exactly one of its two callbacks runs later, on the main
// thread, at the engine's fixed hand-over point of a frame (never inside the call itself),
// one answer at a time. A caller whose object may be gone by then captures a Ref and checks
// it. Answers to different calls may come in any order.
//
// The backend keeps the session of the last successful login: every call but the login acts
// as that player, and fails with code 401 before any login. A session that expires is
// renewed with the same login without the caller noticing.
//
// Calls belong to a scope (CallScope): the calls of one occasion, such as one opening of a
// panel, that are called off together when it ends.
//
// Two implementations stand behind it (engine/online/): a leaderboard server over HTTP, and
// the same service embedded in the game with its store in the data folder. They give the same
// answers.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spin {

// The preference that names the leaderboard server ("http://host:port"); empty or absent: the
// board embedded in the game. `spinshot --server URL` overrides it for one run.
inline constexpr std::string_view kOnlineServerSetting = "LeaderboardServer";

struct BackendError {
    // The HTTP status the service answered with (401 for a session that could not be had,
    // 503 when the service cannot be reached at all).
    int code = 0;
    std::string message;
    // The one line that reports the failure in a log; never holds a token or identifier.
    std::string report;
};

struct LoginWithCustomIdRequest {
    std::string customId;        // the device's unique identifier
    bool createAccount = false;  // make the account when none exists for the identifier
    std::string countryCode;     // the player's chosen country (ISO 3166-1 alpha-2), or empty
};
struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

struct StatisticUpdate {
    std::string statisticName;
    std::int32_t value = 0;
    std::optional<std::int32_t> version;
};
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> statistics;
};
struct UpdatePlayerStatisticsResult {};

struct UpdateDisplayNameRequest {
    std::string displayName;
};
struct UpdateDisplayNameResult {
    std::string displayName;  // as the backend stored it
};

struct LeaderboardRequest {
    std::string statisticName;
    int startPosition = 0;
    int maxResultsCount = 10;
};
struct LeaderboardAroundPlayerRequest {
    std::string statisticName;
    std::string playerId;
    int maxResultsCount = 1;
};
struct LeaderboardEntry {
    int position = 0;  // 0-based place
    std::string displayName;
    std::string playerId;
    std::int32_t statValue = 0;
};
struct LeaderboardResult {
    std::vector<LeaderboardEntry> entries;  // in board order
};

// Which items of a profile the answer holds; the others stay empty.
struct ProfileViewConstraints {
    bool showCreated = false;
    bool showDisplayName = false;
    bool showLastLogin = false;
    bool showAvatarUrl = false;
    bool showLocations = false;
};
struct PlayerProfileRequest {
    std::string playerId;
    ProfileViewConstraints constraints;
};
struct PlayerLocation {
    std::string countryCode;  // upper case; empty when the location names no country
};
struct PlayerProfile {
    std::string playerId;
    std::optional<std::string> displayName;
    std::optional<std::int64_t> createdUnixSeconds;
    std::optional<std::int64_t> lastLoginUnixSeconds;
    std::optional<std::string> avatarUrl;
    std::vector<PlayerLocation> locations;  // empty: no known location (or not asked for)
};
struct PlayerProfileResult {
    PlayerProfile profile;
};

// The calls of one occasion (one opening of a panel), called off together. A call made under
// a scope that has been closed is dropped before it is sent, and neither of its callbacks
// runs; one already on its way is answered as usual. The calls of one scope are made one
// after another, in the order asked; the calls of different scopes do not wait for each
// other, so a call that hangs (a server that never answers) holds up its own scope only.
// The default scope, every call's that names none, is never closed. Copies are the same
// scope; close it on the main thread.
class CallScope {
public:
    CallScope() = default;
    static CallScope open() {
        CallScope s;
        s.closed_ = std::make_shared<std::atomic<bool>>(false);
        return s;
    }
    void close() {
        if (closed_) closed_->store(true);
    }
    bool closed() const { return closed_ && closed_->load(); }
    // The same for every copy of one scope; null for the default one.
    const void* id() const { return closed_.get(); }

private:
    std::shared_ptr<std::atomic<bool>> closed_;
};

class OnlineBackend {
public:
    template <class T>
    using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const BackendError&)>;

    virtual ~OnlineBackend() = default;

    virtual void loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done,
                                   Failure failed, const CallScope& scope = {}) = 0;
    virtual void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                        Success<UpdatePlayerStatisticsResult> done, Failure failed,
                                        const CallScope& scope = {}) = 0;
    virtual void updateDisplayName(const UpdateDisplayNameRequest& request,
                                   Success<UpdateDisplayNameResult> done, Failure failed,
                                   const CallScope& scope = {}) = 0;
    virtual void getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done,
                                Failure failed, const CallScope& scope = {}) = 0;
    virtual void getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                            Success<LeaderboardResult> done, Failure failed,
                                            const CallScope& scope = {}) = 0;
    virtual void getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                                  Failure failed, const CallScope& scope = {}) = 0;

    // The report text of a failure, as the backend composed it for the log.
    static const std::string& errorReport(const BackendError& error) { return error.report; }

    // The server in use ("http://host:port"), or empty for the board embedded in the game.
    virtual std::string serverAddress() const = 0;
};

}  // namespace spin
