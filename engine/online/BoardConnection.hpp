#pragma once
// One way to reach the leaderboard service: the calls of server/core/Service, made
// synchronously on the online worker thread. The embedded board calls the service in process;
// the HTTP one speaks to spinshot-server. Either answers with the service's own values and
// errors, so everything above them (sessions, renewal, the platform's types) is written once.
#include <string>

#include "server/core/Api.hpp"
#include "server/core/Error.hpp"

namespace spin {

class BoardConnection {
public:
    virtual ~BoardConnection() = default;

    virtual server::Result<server::LoginAnswer> login(const server::LoginRequest& request) = 0;
    virtual server::Result<server::UpdateStatisticsAnswer> updateStatistics(
        const server::UpdateStatisticsRequest& request) = 0;
    virtual server::Result<server::UpdateDisplayNameAnswer> updateDisplayName(
        const server::UpdateDisplayNameRequest& request) = 0;
    virtual server::Result<server::LeaderboardAnswer> leaderboard(
        const server::LeaderboardRequest& request) = 0;
    virtual server::Result<server::LeaderboardAnswer> leaderboardAroundPlayer(
        const server::AroundPlayerRequest& request) = 0;
    virtual server::Result<server::PlayerProfile> playerProfile(
        const server::PlayerProfileRequest& request) = 0;

    // Called from another thread: ends a call in flight as soon as it can (the game quits).
    virtual void abort() {}
    // "http://host:port", or empty for the embedded board.
    virtual std::string address() const = 0;
};

}  // namespace spin
