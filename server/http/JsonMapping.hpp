#pragma once
// The wire format of /v1: the core's requests and answers as JSON, both ways, so that the
// server and any client over HTTP (the game's, the load generator, the tests) read and write
// the same fields. Times are UTC in ISO 8601 ("2024-05-01T12:00:00Z").
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/core/Api.hpp"
#include "server/core/Error.hpp"

namespace spin::server::wire {

using Json = nlohmann::json;

std::string formatTime(Seconds t);
std::optional<Seconds> parseTime(std::string_view text);

// Request bodies. Identity fields that travel in the path or a header (player id, token) are
// not part of them.
Json toJson(const LoginRequest& request);
Result<LoginRequest> loginRequest(std::string_view body);
Json toJson(const std::vector<StatisticUpdate>& statistics);
Result<std::vector<StatisticUpdate>> statisticUpdates(std::string_view body);
Result<std::string> displayName(std::string_view body);
Result<std::string> avatarUrl(std::string_view body);

// The profile items of a "show" query parameter, comma-separated:
// created, displayName, lastLogin, avatarUrl, locations.
std::string showParameter(const ProfileConstraints& constraints);
Result<ProfileConstraints> profileConstraints(std::string_view show);

// Answers.
Json toJson(const LoginAnswer& answer);
Json toJson(const LeaderboardAnswer& answer);
Json toJson(const PlayerProfile& profile);
Json toJson(const Error& error);
Result<LoginAnswer> loginAnswer(std::string_view body);
Result<LeaderboardAnswer> leaderboardAnswer(std::string_view body);
Result<PlayerProfile> playerProfile(std::string_view body);
// The error of a failed call: its JSON body when it has one, else the bare status.
Error error(int status, std::string_view body, int retryAfterSeconds);

}  // namespace spin::server::wire
