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
// Two implementations stand behind it (engine/online/): a leaderboard server over HTTP, and
// the same service embedded in the game with its store in the data folder. They give the same
// answers.
#include <cstdint>
#include <functional>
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

class OnlineBackend {
public:
    template <class T>
    using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const BackendError&)>;

    virtual ~OnlineBackend() = default;

    virtual void loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done,
                                   Failure failed) = 0;
    virtual void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                        Success<UpdatePlayerStatisticsResult> done, Failure failed) = 0;
    virtual void updateDisplayName(const UpdateDisplayNameRequest& request,
                                   Success<UpdateDisplayNameResult> done, Failure failed) = 0;
    virtual void getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done,
                                Failure failed) = 0;
    virtual void getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                            Success<LeaderboardResult> done, Failure failed) = 0;
    virtual void getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                                  Failure failed) = 0;

    // The report text of a failure, as the backend composed it for the log.
    static const std::string& errorReport(const BackendError& error) { return error.report; }

    // The server in use ("http://host:port"), or empty for the board embedded in the game.
    virtual std::string serverAddress() const = 0;
};

}  // namespace spin
