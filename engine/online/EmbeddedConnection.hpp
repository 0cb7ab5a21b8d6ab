#pragma once
// The leaderboard service inside the game: the server's own core over a SQLite store in the
// data folder, with its key file beside it. No network; the same rules and answers as
// spinshot-server. The store and the key are opened on the first call (on the online
// worker), so a run that never goes online leaves no files; a store that cannot be opened
// fails that call with 503 and is tried again on the next.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/online/BoardConnection.hpp"

namespace spin {

namespace server {
class Service;
class Store;
class ServerKeys;
}  // namespace server

struct EmbeddedOptions {
    std::chrono::seconds tokenLifetime = std::chrono::hours(24);
    std::function<server::Seconds()> clock;  // empty: the system clock
    // Store failures, and a key file that others could read; called on the worker thread (and
    // from the constructor).
    std::function<void(std::string_view)> log;
};

class EmbeddedConnection final : public BoardConnection {
public:
    // `storeFile` is the SQLite file; the key is `storeFile` + ".key".
    explicit EmbeddedConnection(std::string storeFile, EmbeddedOptions options = {});
    ~EmbeddedConnection() override;

    server::Result<server::LoginAnswer> login(const server::LoginRequest& request) override;
    server::Result<server::UpdateStatisticsAnswer> updateStatistics(
        const server::UpdateStatisticsRequest& request) override;
    server::Result<server::UpdateDisplayNameAnswer> updateDisplayName(
        const server::UpdateDisplayNameRequest& request) override;
    server::Result<server::LeaderboardAnswer> leaderboard(const server::LeaderboardRequest& request) override;
    server::Result<server::LeaderboardAnswer> leaderboardAroundPlayer(
        const server::AroundPlayerRequest& request) override;
    server::Result<server::PlayerProfile> playerProfile(const server::PlayerProfileRequest& request) override;
    std::string address() const override { return ""; }

private:
    std::string keyFile() const { return storeFile_ + ".key"; }
    // The service, opened when it is not yet; null with `error` filled when it cannot be.
    server::Service* service(server::Error& error);
    template <class Answer, class Request>
    server::Result<Answer> call(server::Result<Answer> (server::Service::*method)(const Request&),
                                const Request& request);

    std::string storeFile_;
    EmbeddedOptions options_;
    // The calls come from several workers; the service answers one at a time, each in a
    // moment (no network).
    std::mutex mutex_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::ServerKeys> keys_;
    std::unique_ptr<server::Service> service_;
};

}  // namespace spin
