#include "server/http/HttpFront.hpp"

#include <arpa/inet.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "server/core/LogText.hpp"
#include "server/http/HttpConnection.hpp"
#include "server/http/JsonMapping.hpp"

namespace spin::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

using wire::Json;

HttpAnswer ok(const Json& body) { return {200, body.dump(), 0}; }

HttpAnswer errorAnswer(const Error& error) {
    int wait = error.code == ErrorCode::TooManyRequests ? std::max(1, error.retryAfterSeconds) : 0;
    return {static_cast<int>(error.code), wire::toJson(error).dump(), wait};
}

template <class T, class ToJson>
HttpAnswer reply(const Result<T>& result, ToJson toJson) {
    return result ? ok(toJson(result.value())) : errorAnswer(result.error());
}

std::string bearer(const HttpRequest& req) {
    constexpr std::string_view kScheme = "Bearer ";
    const std::string& header = req.authorization;
    if (header.size() > kScheme.size() && header.compare(0, kScheme.size(), kScheme) == 0)
        return header.substr(kScheme.size());
    return "";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The first value of a query parameter; nullopt when it is absent.
std::optional<std::string> queryParam(const HttpRequest& req, std::string_view name) {
    std::string_view rest = req.query;
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        std::size_t eq = pair.find('=');
        if (percentDecoded(pair.substr(0, eq), true) != name) continue;
        return eq == std::string_view::npos ? std::string() : percentDecoded(pair.substr(eq + 1), true);
    }
    return std::nullopt;
}

// An integer query parameter, its fallback when absent, or a BadRequest.
Result<std::int64_t> integerParam(const HttpRequest& req, const char* name, std::int64_t fallback) {
    auto text = queryParam(req, name);
    if (!text) return fallback;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || text->empty())
        return fail(ErrorCode::BadRequest,
                    std::string("query parameter \"") + name + "\" must be an integer");
    return value;
}

// Narrows to int without wrapping: 5000000000 becomes 2147483647, and -7 becomes -1, so a negative
// count still reaches the service as a negative one.
int clampCount(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, -1, std::numeric_limits<int>::max()));
}

// Limits apply to a whole IPv6 /64, which one client usually holds.
std::string addressKey(const std::string& address) {
    // Text that does not parse as IPv6, such as an IPv4 address, is its own key.
    in6_addr a6{};
    if (inet_pton(AF_INET6, address.c_str(), &a6) != 1) return address;
    char text[INET6_ADDRSTRLEN];
    // Clears the last 8 of the 16 bytes, so that addresses differing only there share one key and
    // thus one limit.
    std::fill(a6.s6_addr + 8, a6.s6_addr + 16, 0);
    inet_ntop(AF_INET6, &a6, text, sizeof text);
    return std::string(text) + "/64";
}

const char* defaultMessage(int status) {
    switch (status) {
        case 400:
            return "malformed request";
        case 403:
            return "this origin may not call the service";
        case 404:
            return "no such route";
        case 408:
            return "the request came too slowly";
        case 413:
            return "request body is too large";
        case 415:
            return "unsupported content encoding";
        case 431:
            return "request head is too large";
        default:
            return "request failed";
    }
}

// "/v1/players/{id}/profile" against a path: the segments in braces are captured.
bool matches(std::string_view pattern, std::string_view path, std::vector<std::string>& captures) {
    captures.clear();
    while (!pattern.empty() || !path.empty()) {
        if (pattern.empty() || path.empty() || pattern.front() != '/' || path.front() != '/') return false;
        pattern.remove_prefix(1);
        path.remove_prefix(1);
        std::string_view want = pattern.substr(0, pattern.find('/'));
        std::string_view got = path.substr(0, path.find('/'));
        pattern.remove_prefix(want.size());
        path.remove_prefix(got.size());
        if (want.starts_with('{')) {
            if (got.empty()) return false;
            captures.push_back(percentDecoded(got, false));
        } else if (want != got) {
            return false;
        }
    }
    return true;
}

struct Route {
    const char* method;
    const char* pattern;  // also the route's name in the log
    bool needsToken;
    std::function<HttpAnswer(Service&, const HttpRequest&)> handle;
};

}  // namespace

struct HttpFront::Impl final : HttpHandler {
    Impl(Service& service, HttpOptions options);

    std::optional<HttpAnswer> admit(HttpRequest& request) override;
    void handle(HttpRequest request, std::function<void(HttpAnswer)> done) override;
    void answered(const HttpRequest& request, const HttpAnswer& answer) override;
    HttpAnswer plainError(int status) override;

    // A browser's question whether its page may make the request (CORS).
    HttpAnswer preflight(HttpRequest& req);
    std::string clientAddress(const HttpRequest& req) const;
    bool trusted(std::string_view address) const;
    void accept();
    void opened(tcp::socket socket);
    void writeLog(const std::string& line) const;

    Service& service;
    HttpOptions options;
    ConnectionLimits limits;
    std::shared_ptr<RateLimiter> perAddress;
    std::vector<Route> routes;

    void released(std::uint64_t id, const std::string& key);

    net::io_context io;
    // Until the stop, and then until the last connection is gone: a connection whose request
    // is with the workers has nothing pending on the io context.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    net::strand<net::io_context::executor_type> acceptStrand{io.get_executor()};
    tcp::acceptor acceptor{acceptStrand};
    net::steady_timer acceptPause{acceptStrand};
    net::thread_pool workers;
    int port = 0;

    std::mutex connectionsMutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<HttpConnection>> connections;
    std::unordered_map<std::string, int> perAddressCount;
    std::uint64_t nextConnection = 0;
    bool stopping = false;
};

namespace {

int workerCount(int asked) {
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return asked > 0 ? asked : std::max(16, 4 * cores);
}

int ioThreadCount(int asked) {
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return asked > 0 ? asked : std::clamp(cores / 2, 1, 4);
}

std::vector<Route> serviceRoutes() {
    return {
        {"GET", "/v1/health", false,
         [](Service& s, const HttpRequest&) {
             if (s.health().storeReachable) return ok(Json{{"status", "ok"}});
             return errorAnswer(fail(ErrorCode::Unavailable, "the leaderboard store is not reachable"));
         }},
        {"POST", "/v1/login", false,
         [](Service& s, const HttpRequest& req) {
             auto request = wire::loginRequest(req.body);
             if (!request) return errorAnswer(request.error());
             request->clientAddress = req.client;
             return reply(s.login(request.value()), [](const auto& a) { return wire::toJson(a); });
         }},
        {"POST", "/v1/players/{id}/statistics", true,
         [](Service& s, const HttpRequest& req) {
             auto updates = wire::statisticUpdates(req.body);
             if (!updates) return errorAnswer(updates.error());
             return reply(s.updateStatistics({bearer(req), req.captures[0], std::move(updates.value())}),
                          [](const auto&) { return Json::object(); });
         }},
        {"PUT", "/v1/players/{id}/display-name", true,
         [](Service& s, const HttpRequest& req) {
             auto name = wire::displayName(req.body);
             if (!name) return errorAnswer(name.error());
             return reply(s.updateDisplayName({bearer(req), req.captures[0], name.value()}),
                          [](const auto& a) {
                              return Json{{"displayName", a.displayName}};
                          });
         }},
        {"PUT", "/v1/players/{id}/avatar-url", true,
         [](Service& s, const HttpRequest& req) {
             auto url = wire::avatarUrl(req.body);
             if (!url) return errorAnswer(url.error());
             return reply(s.updateAvatarUrl({bearer(req), req.captures[0], url.value()}),
                          [](const auto&) { return Json::object(); });
         }},
        {"GET", "/v1/players/{id}/profile", true,
         [](Service& s, const HttpRequest& req) {
             auto show = wire::profileConstraints(queryParam(req, "show").value_or(""));
             if (!show) return errorAnswer(show.error());
             return reply(s.playerProfile({bearer(req), req.captures[0], show.value()}),
                          [](const auto& p) { return wire::toJson(p); });
         }},
        {"GET", "/v1/leaderboards/{statistic}", true,
         [](Service& s, const HttpRequest& req) {
             auto start = integerParam(req, "start", 0);
             if (!start) return errorAnswer(start.error());
             auto max = integerParam(req, "max", 10);
             if (!max) return errorAnswer(max.error());
             return reply(
                 s.leaderboard({bearer(req), req.captures[0], start.value(), clampCount(max.value())}),
                 [](const auto& a) { return wire::toJson(a); });
         }},
        {"GET", "/v1/leaderboards/{statistic}/around/{id}", true,
         [](Service& s, const HttpRequest& req) {
             auto max = integerParam(req, "max", 1);
             if (!max) return errorAnswer(max.error());
             return reply(s.leaderboardAroundPlayer(
                              {bearer(req), req.captures[0], req.captures[1], clampCount(max.value())}),
                          [](const auto& a) { return wire::toJson(a); });
         }},
    };
}

}  // namespace

HttpFront::Impl::Impl(Service& s, HttpOptions o)
    : service(s),
      options(std::move(o)),
      perAddress(options.addressLimiter ? options.addressLimiter
                                        : std::make_shared<LocalRateLimiter>(options.perAddress)),
      routes(serviceRoutes()),
      workers(static_cast<std::size_t>(workerCount(options.threads))) {
    limits.maxHeaderBytes = options.maxHeaderBytes;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.idleTimeout = options.idleTimeout;
    limits.headerTimeout = options.headerTimeout;
    limits.bodyTimeout = options.bodyTimeout;
    limits.writeTimeout = options.writeTimeout;
}

std::optional<HttpAnswer> HttpFront::Impl::admit(HttpRequest& req) {
    const auto& allowed = options.allowedOrigins;
    if (!req.origin.empty() && std::find(allowed.begin(), allowed.end(), req.origin) != allowed.end())
        req.allowedOrigin = req.origin;
    if (req.method == "OPTIONS") return preflight(req);
    const Route* found = nullptr;
    for (const Route& r : routes) {
        if (req.method == r.method && matches(r.pattern, req.path, req.captures)) {
            found = &r;
            break;
        }
    }
    if (!found) return plainError(404);
    req.route = found->pattern;
    if (req.path == "/v1/health") return std::nullopt;
    req.client = clientAddress(req);
    if (int wait = perAddress->take(addressKey(req.client), RateLimiter::Clock::now())) {
        Error e = fail(ErrorCode::TooManyRequests, "too many requests from this address");
        e.retryAfterSeconds = wait;
        return errorAnswer(e);
    }
    if (found->needsToken) {
        auto player = service.authenticate(bearer(req));
        if (!player) return errorAnswer(player.error());
    }
    return std::nullopt;
}

HttpAnswer HttpFront::Impl::preflight(HttpRequest& req) {
    std::string methods;
    for (const Route& r : routes) {
        if (!matches(r.pattern, req.path, req.captures)) continue;
        if (methods.empty()) req.route = r.pattern;
        if (methods.find(r.method) == std::string::npos)
            methods += (methods.empty() ? "" : ", ") + std::string(r.method);
    }
    if (methods.empty()) return plainError(404);
    req.client = clientAddress(req);
    if (int wait = perAddress->take(addressKey(req.client), RateLimiter::Clock::now())) {
        Error e = fail(ErrorCode::TooManyRequests, "too many requests from this address");
        e.retryAfterSeconds = wait;
        return errorAnswer(e);
    }
    if (req.allowedOrigin.empty()) return plainError(403);
    HttpAnswer a{204, "", 0};
    a.fields = {{"Access-Control-Allow-Methods", methods},
                {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                {"Access-Control-Max-Age", "600"}};
    return a;
}

void HttpFront::Impl::handle(HttpRequest req, std::function<void(HttpAnswer)> done) {
    net::post(workers, [this, req = std::move(req), done = std::move(done)] {
        const Route* route = nullptr;
        for (const Route& r : routes)
            if (req.route == r.pattern) route = &r;
        try {
            done(route ? route->handle(service, req) : plainError(404));
        } catch (const std::exception& e) {
            writeLog("request failed: " + logText(e.what()));
            done(errorAnswer(fail(ErrorCode::Internal, "internal error")));
        }
    });
}

void HttpFront::Impl::answered(const HttpRequest& req, const HttpAnswer& answer) {
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - req.started).count();
    char line[320];
    std::snprintf(line, sizeof line, "%s %s %d %.2f ms",
                  req.method.empty() ? "-" : logText(req.method, 16).c_str(), req.route, answer.status, ms);
    writeLog(line);
}

HttpAnswer HttpFront::Impl::plainError(int status) {
    return {status, Json{{"code", status}, {"message", defaultMessage(status)}}.dump(), 0};
}

bool HttpFront::Impl::trusted(std::string_view address) const {
    return std::find(options.trustedProxies.begin(), options.trustedProxies.end(), address) !=
           options.trustedProxies.end();
}

std::string HttpFront::Impl::clientAddress(const HttpRequest& req) const {
    if (!trusted(req.peer) || req.forwardedFor.empty()) return req.peer;
    // The proxy appends the address it saw; the first one from the right that is not one of
    // our own proxies is the client. Earlier entries are the client's own word.
    std::string_view rest = req.forwardedFor;
    while (!rest.empty()) {
        std::size_t comma = rest.rfind(',');
        std::string_view hop = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        while (!hop.empty() && hop.front() == ' ') hop.remove_prefix(1);
        while (!hop.empty() && hop.back() == ' ') hop.remove_suffix(1);
        if (!hop.empty() && !trusted(hop)) return std::string(hop);
    }
    return req.peer;
}

void HttpFront::Impl::accept() {
    acceptor.async_accept(net::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: wait for connections to close instead of spinning.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            acceptPause.async_wait([this](boost::system::error_code) { accept(); });
            return;
        }
        opened(std::move(socket));
        accept();
    });
}

void HttpFront::Impl::opened(tcp::socket socket) {
    boost::system::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string peer = remote.address().to_string();
    std::string key = trusted(peer) ? std::string() : addressKey(peer);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(connectionsMutex);
        if (stopping || connections.size() >= static_cast<std::size_t>(options.maxConnections)) return;
        if (!key.empty() && perAddressCount[key] >= options.maxConnectionsPerAddress) return;
        if (!key.empty()) ++perAddressCount[key];
        id = nextConnection++;
    }
    socket.set_option(tcp::no_delay(true), ec);  // small answers written at once, not after an ack
    auto connection = std::make_shared<HttpConnection>(std::move(socket), peer, *this, limits,
                                                       [this, id, key] { released(id, key); });
    {
        std::lock_guard lock(connectionsMutex);
        connections.emplace(id, connection);
    }
    connection->start();
}

void HttpFront::Impl::released(std::uint64_t id, const std::string& key) {
    std::lock_guard lock(connectionsMutex);
    connections.erase(id);
    if (!key.empty() && --perAddressCount[key] <= 0) perAddressCount.erase(key);
    if (stopping && connections.empty()) keepRunning.reset();
}

void HttpFront::Impl::writeLog(const std::string& line) const {
    if (options.log)
        options.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

HttpFront::HttpFront(Service& service, HttpOptions options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {}

// Defined here, where httplib::Server is a complete type, as destroying the unique_ptr requires.
HttpFront::~HttpFront() = default;

bool HttpFront::bind(const std::string& host, int port) {
    boost::system::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec) return false;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    if (ec) return false;
    a.set_option(net::socket_base::reuse_address(true), ec);
    if (address.is_v6()) a.set_option(net::ip::v6_only(true), ec);
    a.bind(endpoint, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        a.close(ec);
        return false;
    }
    impl_->port = a.local_endpoint(ec).port();
    return !ec;
}

int HttpFront::port() const { return impl_->port; }

void HttpFront::run() {
    {
        std::lock_guard lock(impl_->connectionsMutex);
        if (!impl_->stopping) impl_->keepRunning.emplace(impl_->io.get_executor());
    }
    // Several accepts waiting at once: a crowd of connections arriving together is taken in
    // as fast as they come, not one per turn of the loop behind a thousand busy ones.
    net::post(impl_->acceptStrand, [this] {
        for (int i = 0; i < 16; ++i) impl_->accept();
    });
    std::vector<std::thread> threads;
    for (int i = 1; i < ioThreadCount(impl_->options.ioThreads); ++i)
        threads.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : threads) t.join();
    impl_->workers.join();
}

void HttpFront::stop() {
    net::post(impl_->acceptStrand, [impl = impl_.get()] {
        boost::system::error_code ec;
        impl->acceptor.close(ec);
        impl->acceptPause.cancel();
        std::vector<std::shared_ptr<HttpConnection>> open;
        {
            std::lock_guard lock(impl->connectionsMutex);
            impl->stopping = true;
            if (impl->connections.empty()) impl->keepRunning.reset();
            for (auto& [id, weak] : impl->connections)
                if (auto c = weak.lock()) open.push_back(std::move(c));
        }
        for (auto& c : open) c->stopWhenIdle();
    });
}

}  // namespace spin::server
