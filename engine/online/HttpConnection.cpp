/*
 * Turns each board call into one HTTP request and its reply back into the service's values or
 * errors. A call checks whatever it puts into the path, then goes through send(), which borrows a
 * client, makes the request without holding the lock and returns the client before judging the
 * answer. The idle clients, the set of those in use and the abort flag share one mutex, which lets
 * abort() reach requests that other threads are waiting on.
 */
#include "engine/online/HttpConnection.hpp"

#include <cctype>
#include <regex>

#include "server/http/JsonMapping.hpp"

namespace spin {

namespace {

namespace wire = server::wire;
using server::ErrorCode;

// Path pieces come from answers and settings; only the forms the service makes may go into
// a path, so nothing else can change what a request asks for.
bool isPathSafe(std::string_view name) {
    // An empty name would leave an empty piece in the path.
    if (name.empty()) return false;
    // The cast matters: isalnum is undefined for negative values, which the bytes of non-ASCII
    // text can be where char is signed.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The answer to a malformed id, given without sending anything.
server::Error refused(std::string message) { return server::fail(ErrorCode::BadRequest, std::move(message)); }

}  // namespace

// The body counts only when error is empty; callers test error first.
struct HttpConnection::Reply {
    std::optional<server::Error> error;  // set when there is no usable answer
    std::string body;
};

bool HttpConnection::isServerAddress(std::string_view address) {
    // Checks the form only: the host is a name, an IPv4 address or a bracketed IPv6 one, and the
    // port is one to five digits whatever their value. A path after the host, or a scheme in
    // capitals, does not match.
    static const std::regex form(R"(^https?://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?/?$)");
    return std::regex_match(address.begin(), address.end(), form);
}

HttpConnection::HttpConnection(std::string address, HttpTimeouts timeouts)
    : address_(std::move(address)), timeouts_(timeouts) {
    // Request paths begin with "/", so the base is kept without one; it is also the form that
    // address() and the error messages show.
    if (!address_.empty() && address_.back() == '/') address_.pop_back();
    // The first connection now, so that the module is opened with the connection to the
    // board; when it cannot be, each call says why.
    std::string why;
    // No lock is needed, as no other thread has the object yet. The reason for a failure is
    // dropped here because takeClient() opens again and gets it anew.
    if (auto client = HttpClient::open(address_, timeouts_, &why)) kept_.push_back(std::move(client));
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::abort() {
    // A client leaves inUse_ only under this lock, so no pointer in the set can dangle while it is
    // being stopped. The flag is never cleared: calls that come later are refused in takeClient().
    std::lock_guard lock(mutex_);
    aborted_ = true;
    for (HttpClient* client : inUse_) client->stop();
}

std::unique_ptr<HttpClient> HttpConnection::takeClient(std::string& why) {
    std::lock_guard lock(mutex_);
    if (aborted_) {
        why = "the game is leaving";
        return nullptr;
    }
    std::unique_ptr<HttpClient> client;
    if (!kept_.empty()) {
        client = std::move(kept_.back());
        kept_.pop_back();
    } else {
        // Opened only when no client is idle, so the pool grows to the largest number of calls
        // made at once: four workers calling side by side leave at most four clients.
        client = HttpClient::open(address_, timeouts_, &why);
    }
    // The caller owns the client; the set holds a bare pointer just for abort().
    if (client) inUse_.insert(client.get());
    return client;
}

void HttpConnection::giveBack(std::unique_ptr<HttpClient> client) {
    std::lock_guard lock(mutex_);
    // Erased before the move, after which client.get() would be null and the entry would stay
    // behind.
    inUse_.erase(client.get());
    kept_.push_back(std::move(client));
}

HttpConnection::Reply HttpConnection::send(Method method, const std::string& path, const std::string& token,
                                           const std::string& body) {
    std::string why;
    std::unique_ptr<HttpClient> client = takeClient(why);
    if (!client) return {server::fail(ErrorCode::Unavailable, "no answer from " + address_ + ": " + why), {}};
    const HttpClient::Method how = method == Method::Get    ? HttpClient::Method::Get
                                   : method == Method::Post ? HttpClient::Method::Post
                                                            : HttpClient::Method::Put;
    // The mutex is free during the request, so other calls can go out and abort() can get in. An
    // empty token, as for login, sends no authorization.
    HttpAnswer res = client->send(how, path, token.empty() ? "" : "Bearer " + token, body);
    // Returned before the answer is looked at, so that failed requests give their client back too.
    giveBack(std::move(client));
    // Tested before the status, which means nothing without an answer.
    if (!res.answered)
        return {server::fail(ErrorCode::Unavailable, "no answer from " + address_ + ": " + res.failure), {}};
    if (res.status != 200) {
        // Only a number of seconds is understood: "120" gives 120, while the header's date form
        // starts with a weekday and gives 0, the same as no header.
        const int retryAfter = res.retryAfter.empty() ? 0 : std::atoi(res.retryAfter.c_str());
        server::Error e = wire::error(res.status, res.body, retryAfter);
        // An error without a message still tells the status, as in "the server answered 502".
        if (e.message.empty()) e.message = "the server answered " + std::to_string(res.status);
        return {e, {}};
    }
    return {std::nullopt, std::move(res.body)};
}

server::Result<server::LoginAnswer> HttpConnection::login(const server::LoginRequest& request) {
    Reply r = send(Method::Post, "/v1/login", "", wire::toJson(request).dump());
    if (r.error) return *r.error;
    return wire::loginAnswer(r.body);
}

server::Result<server::UpdateStatisticsAnswer> HttpConnection::updateStatistics(
    const server::UpdateStatisticsRequest& request) {
    if (!server::isPlayerId(request.playerId)) return refused("player id is malformed");
    Reply r = send(Method::Post, "/v1/players/" + request.playerId + "/statistics", request.sessionToken,
                   wire::toJson(request.statistics).dump());
    if (r.error) return *r.error;
    // Status 200 is all the answer needed; the body is not read.
    return server::UpdateStatisticsAnswer{};
}

server::Result<server::UpdateDisplayNameAnswer> HttpConnection::updateDisplayName(
    const server::UpdateDisplayNameRequest& request) {
    if (!server::isPlayerId(request.playerId)) return refused("player id is malformed");
    Reply r = send(Method::Put, "/v1/players/" + request.playerId + "/display-name", request.sessionToken,
                   wire::Json{{"displayName", request.displayName}}.dump());
    if (r.error) return *r.error;
    // The answer has the request's shape: the name as stored.
    auto stored = wire::displayName(r.body);
    if (!stored) return server::fail(ErrorCode::Internal, "the server's answer is malformed");
    return server::UpdateDisplayNameAnswer{stored.value()};
}

server::Result<server::LeaderboardAnswer> HttpConnection::leaderboard(
    const server::LeaderboardRequest& request) {
    // A name that cannot go into a path is answered as an unknown statistic, with no request made.
    if (!isPathSafe(request.statisticName))
        return server::fail(ErrorCode::NotFound, "no statistic of that name");
    Reply r =
        send(Method::Get,
             "/v1/leaderboards/" + request.statisticName + "?start=" + std::to_string(request.startPosition) +
                 "&max=" + std::to_string(request.maxCount),
             request.sessionToken, "");
    if (r.error) return *r.error;
    return wire::leaderboardAnswer(r.body);
}

server::Result<server::LeaderboardAnswer> HttpConnection::leaderboardAroundPlayer(
    const server::AroundPlayerRequest& request) {
    if (!isPathSafe(request.statisticName))
        return server::fail(ErrorCode::NotFound, "no statistic of that name");
    if (!server::isPlayerId(request.playerId)) return refused("player id is malformed");
    Reply r = send(Method::Get,
                   "/v1/leaderboards/" + request.statisticName + "/around/" + request.playerId +
                       "?max=" + std::to_string(request.maxCount),
                   request.sessionToken, "");
    if (r.error) return *r.error;
    return wire::leaderboardAnswer(r.body);
}

server::Result<server::PlayerProfile> HttpConnection::playerProfile(
    const server::PlayerProfileRequest& request) {
    if (!server::isPlayerId(request.playerId)) return refused("player id is malformed");
    std::string path = "/v1/players/" + request.playerId + "/profile";
    std::string show = wire::showParameter(request.constraints);
    // Without constraints to send, the query is left out altogether.
    if (!show.empty()) path += "?show=" + show;
    Reply r = send(Method::Get, path, request.sessionToken, "");
    if (r.error) return *r.error;
    return wire::playerProfile(r.body);
}

}  // namespace spin
