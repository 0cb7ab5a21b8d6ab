#include "engine/online/EmbeddedConnection.hpp"

#include "engine/os/SecretFile.hpp"
#include "server/core/ServerKeys.hpp"
#include "server/core/Service.hpp"
#include "server/core/SqliteStore.hpp"

namespace spin {

EmbeddedConnection::EmbeddedConnection(std::string storeFile, EmbeddedOptions options)
    : storeFile_(std::move(storeFile)), options_(std::move(options)) {
    // The key signs every session of the board: a secret of the data folder. One that others
    // may read is refused by the board, so it is tightened before it is first needed.
    bool tightened = false;
    const std::string error = tightenSecretFile(keyFile(), tightened);
    if (options_.log && !error.empty()) options_.log("other users may read the board's key: " + error);
    if (options_.log && tightened)
        options_.log(keyFile() + " was readable by other users; now only its owner may read it");
}

// Defined here, where the store, key and service types are complete, as unique_ptr needs to delete
// them. service_ is declared last and so goes first, before the store and keys it was built on.
EmbeddedConnection::~EmbeddedConnection() = default;

server::Service* EmbeddedConnection::service(server::Error& error) {
    if (service_) return service_.get();
    try {
        // One player plays on one device: a reader or two serve it.
        if (!store_) store_ = std::make_unique<server::SqliteStore>(storeFile_, 2);
    } catch (const server::StoreError& e) {
        error = server::fail(server::ErrorCode::Unavailable,
                             std::string("cannot open the leaderboard store: ") + e.what());
        return nullptr;
    }
    // After the store, as spinshot-server does it: a store that cannot open leaves no key.
    auto keys = server::ServerKeys::loadOrCreate(keyFile());
    if (!keys) {
        error = server::fail(server::ErrorCode::Unavailable, keys.error().message);
        return nullptr;
    }
    keys_ = std::make_unique<server::ServerKeys>(keys.value());
    server::ServiceOptions options;
    options.tokenLifetime = options_.tokenLifetime;
    // A limit guards a server against its many clients; here the one client is the game.
    options.perPlayer = {0, 0};
    options.clock = options_.clock;
    options.log = options_.log ? options_.log : [](std::string_view) {};
    service_ = std::make_unique<server::Service>(*store_, *keys_, nullptr, options);
    return service_.get();
}

template <class Answer, class Request>
server::Result<Answer> EmbeddedConnection::call(
    server::Result<Answer> (server::Service::*method)(const Request&), const Request& request) {
    std::lock_guard lock(mutex_);
    server::Error error;
    server::Service* s = service(error);
    if (!s) return error;
    return (s->*method)(request);
}

server::Result<server::LoginAnswer> EmbeddedConnection::login(const server::LoginRequest& request) {
    return call(&server::Service::login, request);
}

server::Result<server::UpdateStatisticsAnswer> EmbeddedConnection::updateStatistics(
    const server::UpdateStatisticsRequest& request) {
    return call(&server::Service::updateStatistics, request);
}

server::Result<server::UpdateDisplayNameAnswer> EmbeddedConnection::updateDisplayName(
    const server::UpdateDisplayNameRequest& request) {
    return call(&server::Service::updateDisplayName, request);
}

server::Result<server::LeaderboardAnswer> EmbeddedConnection::leaderboard(
    const server::LeaderboardRequest& request) {
    return call(&server::Service::leaderboard, request);
}

server::Result<server::LeaderboardAnswer> EmbeddedConnection::leaderboardAroundPlayer(
    const server::AroundPlayerRequest& request) {
    return call(&server::Service::leaderboardAroundPlayer, request);
}

server::Result<server::PlayerProfile> EmbeddedConnection::playerProfile(
    const server::PlayerProfileRequest& request) {
    return call(&server::Service::playerProfile, request);
}

}  // namespace spin
