#pragma once
// The requests and answers of the leaderboard service, as plain values. The HTTP front maps
// them to JSON one to one; an in-process caller fills them directly.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spin::server {

using Seconds = std::chrono::sys_seconds;

// The one statistic the game keeps, and the leaderboard read from it.
inline constexpr const char* kScoreStatistic = "PlatformScore";
// Leaderboards are never reset here, so every board is at version 0.
inline constexpr std::int32_t kStatisticVersion = 0;

inline constexpr std::size_t kCustomIdMinBytes = 6;
inline constexpr std::size_t kCustomIdMaxBytes = 128;
inline constexpr int kLeaderboardMaxCount = 100;
inline constexpr int kAroundPlayerMaxCount = 10;
inline constexpr std::size_t kAvatarUrlMaxBytes = 512;

// Player ids are 16 upper-case hexadecimal digits, made at random by the service.
inline bool isPlayerId(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

struct LoginRequest {
    std::string customId;        // 6 to 128 bytes, chosen by the client (the game: the device id)
    bool createAccount = false;  // create the player when the identifier is new
    std::string countryCode;     // the player's own choice, ISO 3166-1 alpha-2, or empty
    // Set by the front, never by the client: the address the request came from, used only to
    // look up a country when the login brings none. Never stored.
    std::string clientAddress;
};

struct LoginAnswer {
    std::string playerId;  // random, not derived from the custom identifier
    std::string sessionToken;
    Seconds tokenExpiry;
    bool newlyCreated = false;
};

struct StatisticUpdate {
    std::string name;                     // only kScoreStatistic exists
    std::int64_t value = 0;               // stored as given: 0 to 2^31 - 1
    std::optional<std::int64_t> version;  // when given, must be the board's current version
};

struct UpdateStatisticsRequest {
    std::string sessionToken;
    std::string playerId;  // must be the token's own player
    std::vector<StatisticUpdate> statistics;
};

struct UpdateStatisticsAnswer {};

struct UpdateDisplayNameRequest {
    std::string sessionToken;
    std::string playerId;
    std::string displayName;  // trimmed and normalised before it is stored
};

struct UpdateDisplayNameAnswer {
    std::string displayName;  // as stored
};

struct UpdateAvatarUrlRequest {
    std::string sessionToken;
    std::string playerId;
    std::string avatarUrl;  // an https address, or empty to remove it
};

struct UpdateAvatarUrlAnswer {};

struct LeaderboardRequest {
    std::string sessionToken;
    std::string statisticName;
    std::int64_t startPosition = 0;  // 0-based
    int maxCount = 10;               // 1 to kLeaderboardMaxCount
};

struct AroundPlayerRequest {
    std::string sessionToken;
    std::string statisticName;
    std::string playerId;
    int maxCount = 1;  // 1 to kAroundPlayerMaxCount
};

struct LeaderboardEntry {
    std::int64_t position = 0;  // 0-based place
    std::string displayName;
    std::string playerId;
    std::int32_t value = 0;
};

struct LeaderboardAnswer {
    std::vector<LeaderboardEntry> entries;  // in board order
    std::int32_t version = kStatisticVersion;
};

// Which profile items the caller wants; the others stay empty in the answer.
struct ProfileConstraints {
    bool showCreated = false;
    bool showDisplayName = false;
    bool showLastLogin = false;
    bool showAvatarUrl = false;
    bool showLocations = false;
};

struct PlayerProfileRequest {
    std::string sessionToken;
    std::string playerId;
    ProfileConstraints constraints;
};

struct Location {
    std::string countryCode;  // ISO 3166-1 alpha-2, upper case
};

struct PlayerProfile {
    std::string playerId;
    std::optional<Seconds> created;
    std::optional<std::string> displayName;
    std::optional<Seconds> lastLogin;
    std::optional<std::string> avatarUrl;
    std::optional<std::vector<Location>> locations;  // empty list: no known location
};

}  // namespace spin::server
