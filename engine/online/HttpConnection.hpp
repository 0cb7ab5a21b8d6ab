#pragma once
// The leaderboard service over HTTP: spinshot-server's /v1 API, in the wire format of
// server/http/JsonMapping. Calls may come from several threads at once: each goes out on a
// keep-alive connection of its own, kept for the next call when it is done. Every call has
// time-outs, and a call that gets no answer fails with 503 naming the server and the cause.
// Tokens travel only in the Authorization header and are never logged. The HTTP client
// itself is a module opened when the first connection is made (HttpClient.hpp).
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/online/BoardConnection.hpp"
#include "engine/online/HttpClient.hpp"

namespace spin {

class HttpConnection final : public BoardConnection {
public:
    // `address` is "http://host[:port]" or "https://host[:port]" (isServerAddress).
    explicit HttpConnection(std::string address, HttpTimeouts timeouts = {});
    ~HttpConnection() override;

    // The addresses a connection can be made to: http or https, a host, an optional port,
    // nothing after it but an optional "/".
    static bool isServerAddress(std::string_view address);

    server::Result<server::LoginAnswer> login(const server::LoginRequest& request) override;
    server::Result<server::UpdateStatisticsAnswer> updateStatistics(
        const server::UpdateStatisticsRequest& request) override;
    server::Result<server::UpdateDisplayNameAnswer> updateDisplayName(
        const server::UpdateDisplayNameRequest& request) override;
    server::Result<server::LeaderboardAnswer> leaderboard(const server::LeaderboardRequest& request) override;
    server::Result<server::LeaderboardAnswer> leaderboardAroundPlayer(
        const server::AroundPlayerRequest& request) override;
    server::Result<server::PlayerProfile> playerProfile(const server::PlayerProfileRequest& request) override;
    void abort() override;
    std::string address() const override { return address_; }

private:
    struct Reply;
    enum class Method { Get, Post, Put };
    Reply send(Method method, const std::string& path, const std::string& token, const std::string& body);

    // A connection for one call: a kept one, or a new one; nullptr with `why` when there is
    // none to be had.
    std::unique_ptr<HttpClient> takeClient(std::string& why);
    void giveBack(std::unique_ptr<HttpClient> client);

    std::string address_;
    HttpTimeouts timeouts_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<HttpClient>> kept_;
    std::set<HttpClient*> inUse_;
    bool aborted_ = false;
};

}  // namespace spin
