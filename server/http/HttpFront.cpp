/*
 * Turns HTTP requests into service calls and the results into JSON. The constructor sets up the
 * library's server and its hooks, then registers the routes. A request first meets the pre-routing
 * hook, which notes its start time and applies the address limit; the route handler then records
 * its route name, parses the input and calls the service, and the logger removes the note and
 * writes the log line. The notes live in inFlight_, keyed by the request object's address and
 * guarded by inFlightMutex_, since requests run on several pool threads. bind() has to succeed
 * before run().
 */
#include "server/http/HttpFront.hpp"

#include <arpa/inet.h>
#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <thread>

#include "server/http/JsonMapping.hpp"

namespace spin::server {

namespace {

using httplib::Request;
using httplib::Response;
using wire::Json;

// Logged for requests that reach no handler, such as unknown paths and those refused by the
// address limit.
constexpr const char* kNoRoute = "(no route)";

void send(Response& res, const Json& body) {
    res.status = 200;
    res.set_content(body.dump(), "application/json");
}

// ErrorCode values double as HTTP statuses, so the cast is the whole mapping, and wire::error()
// casts back on the client side. A new code must therefore be a valid status.
void sendError(Response& res, const Error& error) {
    res.status = static_cast<int>(error.code);
    // The wait is raised to at least 1 second, so that the header never invites an immediate
    // retry.
    if (error.code == ErrorCode::TooManyRequests)
        res.set_header("Retry-After", std::to_string(std::max(1, error.retryAfterSeconds)));
    res.set_content(wire::toJson(error).dump(), "application/json");
}

// toJson runs only on success, so it can rely on a value; a failure goes out with the status and
// message of its error.
template <class T, class ToJson>
void reply(Response& res, const Result<T>& result, ToJson toJson) {
    if (result)
        send(res, toJson(result.value()));
    else
        sendError(res, result.error());
}

// Gives the text after "Bearer ", or an empty string when the header is missing, has another
// scheme or holds nothing more. The routes pass the result on without looking at it.
std::string bearer(const Request& req) {
    const std::string& header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() > kScheme.size() && header.compare(0, kScheme.size(), kScheme) == 0)
        return header.substr(kScheme.size());
    return "";
}

// An integer query parameter, its fallback when absent, or a BadRequest.
Result<std::int64_t> integerParam(const Request& req, const char* name, std::int64_t fallback) {
    if (!req.has_param(name)) return fallback;
    std::string text = req.get_param_value(name);
    std::int64_t value = 0;
    // from_chars takes no leading spaces or plus sign and reports overflow through ec. Comparing
    // end with the end of the text refuses trailing characters: "10" gives 10, while "10x" stops
    // at the x and becomes a BadRequest.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return fail(ErrorCode::BadRequest,
                    std::string("query parameter \"") + name + "\" must be an integer");
    return value;
}

// Narrows to int without wrapping: 5000000000 becomes 2147483647, and -7 becomes -1, so a negative
// count still reaches the service as a negative one.
int clampCount(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, -1, std::numeric_limits<int>::max()));
}

// Rate limits apply to a whole IPv6 /64, which one client usually holds.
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
        case 404:
            return "no such route";
        case 413:
            return "request body is too large";
        case 405:
            return "method not allowed";
        default:
            return "request failed";
    }
}

}  // namespace

// options_ is declared before perAddress_ in the class, so it is already filled when the limiter
// reads it; the moved-from parameter must not be used here. The hooks and handlers capture this,
// so the object has to stay at its address.
HttpFront::HttpFront(Service& service, HttpOptions options)
    : service_(service),
      options_(std::move(options)),
      perAddress_(options_.perAddress),
      server_(std::make_unique<httplib::Server>()) {
    int threads = options_.threads;
    // hardware_concurrency() may return 0, and the minimum covers that too: 2 cores give 16
    // threads, 8 cores give 32.
    if (threads <= 0) threads = std::max(16, 4 * static_cast<int>(std::thread::hardware_concurrency()));
    // The server takes ownership of the pool it gets from here.
    server_->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    server_->set_payload_max_length(options_.maxBodyBytes);
    // Answers are small and written in pieces: without this, delayed acknowledgements add
    // tens of milliseconds to each.
    server_->set_tcp_nodelay(true);
    // An open connection occupies a pool thread even while idle, so both its request count and its
    // idle time are limited.
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(2);  // also bounds how long a stop waits for idle connections
    server_->set_read_timeout(5);
    server_->set_write_timeout(5);

    server_->set_pre_routing_handler([this](const Request& req, Response& res) {
        {
            std::lock_guard lock(inFlightMutex_);
            // Assigns instead of inserting, so an entry left at a reused address is replaced. The
            // route stays kNoRoute until a handler runs.
            inFlight_[&req] = {std::chrono::steady_clock::now(), kNoRoute};
        }
        // Health checks skip the address limit, but they are already noted above and so are timed
        // and logged like the rest.
        if (req.path == "/v1/health") return httplib::Server::HandlerResponse::Unhandled;
        // A result of 0 lets the request go on; otherwise it is the number of seconds to wait.
        // Handled ends the request before any route handler runs.
        if (int wait = perAddress_.take(addressKey(clientAddress(req)), RateLimiter::Clock::now())) {
            Error e = fail(ErrorCode::TooManyRequests, "too many requests from this address");
            e.retryAfterSeconds = wait;
            sendError(res, e);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Statuses that the library answers by itself (unknown route, body too large) get the
    // same JSON errors as the service's.
    server_->set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
        // A body is already there when sendError() wrote the answer; it is kept, because it has
        // the more specific message.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        int status = res.status;
        res.set_content(Json{{"code", status}, {"message", defaultMessage(status)}}.dump(),
                        "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Receives what a route handler throws. The exception's text goes to the log alone, and the
    // client gets a fixed message.
    server_->set_exception_handler([this](const Request&, Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            writeLog(std::string("request failed: ") + e.what());
        } catch (...) {
            writeLog("request failed");
        }
        sendError(res, fail(ErrorCode::Internal, "internal error"));
    });
    server_->set_logger([this](const Request& req, const Response& res) { logRequest(req, res); });
    routes();
}

// Defined here, where httplib::Server is a complete type, as destroying the unique_ptr requires.
HttpFront::~HttpFront() = default;

// Wraps the handler so that it first records its route name. Only the pointer is stored, so name
// has to be a string literal or live as long as the front. Any method other than GET and POST is
// registered as PUT.
void HttpFront::route(const char* method, const char* pattern, const char* name, Handler handler) {
    auto wrapped = [this, name, handler = std::move(handler)](const Request& req, Response& res) {
        {
            std::lock_guard lock(inFlightMutex_);
            // The pre-routing hook has already made this entry, so the start time stays and only
            // the route changes.
            inFlight_[&req].route = name;
        }
        handler(req, res);
    };
    std::string_view m = method;
    if (m == "GET")
        server_->Get(pattern, wrapped);
    else if (m == "POST")
        server_->Post(pattern, wrapped);
    else
        server_->Put(pattern, wrapped);
}

// Handlers parse bodies and parameters before calling the service, so malformed input is answered
// without a service call. In req.matches, index 0 is the whole path and 1 is the first captured
// part.
void HttpFront::routes() {
    route("GET", "/v1/health", "/v1/health", [this](const Request&, Response& res) {
        Health health = service_.health();
        if (health.storeReachable)
            send(res, Json{{"status", "ok"}});
        else
            sendError(res, fail(ErrorCode::Unavailable, "the leaderboard store is not reachable"));
    });

    route("POST", "/v1/login", "/v1/login", [this](const Request& req, Response& res) {
        auto request = wire::loginRequest(req.body);
        if (!request) return sendError(res, request.error());
        // Taken from the connection, or from a trusted proxy's header, and not from the JSON body.
        request->clientAddress = clientAddress(req);
        reply(res, service_.login(request.value()), [](const auto& a) { return wire::toJson(a); });
    });

    route("POST", R"(/v1/players/([^/]+)/statistics)", "/v1/players/{id}/statistics",
          [this](const Request& req, Response& res) {
              auto updates = wire::statisticUpdates(req.body);
              if (!updates) return sendError(res, updates.error());
              reply(res, service_.updateStatistics({bearer(req), req.matches[1], std::move(updates.value())}),
                    [](const auto&) { return Json::object(); });
          });

    route("PUT", R"(/v1/players/([^/]+)/display-name)", "/v1/players/{id}/display-name",
          [this](const Request& req, Response& res) {
              auto name = wire::displayName(req.body);
              if (!name) return sendError(res, name.error());
              reply(res, service_.updateDisplayName({bearer(req), req.matches[1], name.value()}),
                    [](const auto& a) {
                        return Json{{"displayName", a.displayName}};
                    });
          });

    route("PUT", R"(/v1/players/([^/]+)/avatar-url)", "/v1/players/{id}/avatar-url",
          [this](const Request& req, Response& res) {
              auto url = wire::avatarUrl(req.body);
              if (!url) return sendError(res, url.error());
              reply(res, service_.updateAvatarUrl({bearer(req), req.matches[1], url.value()}),
                    [](const auto&) { return Json::object(); });
          });

    route("GET", R"(/v1/players/([^/]+)/profile)", "/v1/players/{id}/profile",
          [this](const Request& req, Response& res) {
              // Without a "show" parameter this reads empty text, which parses to the default
              // constraints.
              auto show = wire::profileConstraints(req.get_param_value("show"));
              if (!show) return sendError(res, show.error());
              reply(res, service_.playerProfile({bearer(req), req.matches[1], show.value()}),
                    [](const auto& p) { return wire::toJson(p); });
          });

    // A pattern has to match the whole path and [^/]+ stops at a slash, so this route does not
    // take requests for the "around" route below.
    route("GET", R"(/v1/leaderboards/([^/]+))", "/v1/leaderboards/{statistic}",
          [this](const Request& req, Response& res) {
              auto start = integerParam(req, "start", 0);
              if (!start) return sendError(res, start.error());
              auto max = integerParam(req, "max", 10);
              if (!max) return sendError(res, max.error());
              // start is passed on with its full 64 bits; only the count is narrowed.
              reply(
                  res,
                  service_.leaderboard({bearer(req), req.matches[1], start.value(), clampCount(max.value())}),
                  [](const auto& a) { return wire::toJson(a); });
          });

    route("GET", R"(/v1/leaderboards/([^/]+)/around/([^/]+))", "/v1/leaderboards/{statistic}/around/{id}",
          [this](const Request& req, Response& res) {
              auto max = integerParam(req, "max", 1);
              if (!max) return sendError(res, max.error());
              reply(res,
                    service_.leaderboardAroundPlayer(
                        {bearer(req), req.matches[1], req.matches[2], clampCount(max.value())}),
                    [](const auto& a) { return wire::toJson(a); });
          });
}

std::string HttpFront::clientAddress(const Request& req) const {
    const std::string& peer = req.remote_addr;
    auto trusted = [this](std::string_view address) {
        return std::find(options_.trustedProxies.begin(), options_.trustedProxies.end(), address) !=
               options_.trustedProxies.end();
    };
    // Any client can send this header, so it counts only when the direct peer is a listed proxy.
    if (!trusted(peer) || !req.has_header("X-Forwarded-For")) return peer;
    // The proxy appends the address it saw; the first one from the right that is not one of
    // our own proxies is the client. Earlier entries are the client's own word.
    std::string chain = req.get_header_value("X-Forwarded-For");
    // Walks from the right: with P a listed proxy, "X, C, P" drops P, returns C and never looks at
    // X. Proxies are compared as text, so an option has to be spelled just as the address appears
    // here.
    std::string_view rest = chain;
    while (!rest.empty()) {
        std::size_t comma = rest.rfind(',');
        std::string_view hop = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        while (!hop.empty() && hop.front() == ' ') hop.remove_prefix(1);
        while (!hop.empty() && hop.back() == ' ') hop.remove_suffix(1);
        if (!hop.empty() && !trusted(hop)) return std::string(hop);
    }
    // Each entry was blank or a listed proxy, which leaves the peer's own address.
    return peer;
}

void HttpFront::logRequest(const Request& req, const Response& res) {
    // Stays in use when the pre-routing hook made no entry; the line then shows no route and a
    // time near zero.
    InFlight entry{std::chrono::steady_clock::now(), kNoRoute};
    {
        std::lock_guard lock(inFlightMutex_);
        auto it = inFlight_.find(&req);
        if (it != inFlight_.end()) {
            entry = it->second;
            // Nothing else removes entries, so without this the map would keep growing.
            inFlight_.erase(it);
        }
    }
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - entry.started).count();
    char line[256];
    // Prints the registered route name, since the real path may hold a player id. A line longer
    // than 255 characters is cut by snprintf.
    std::snprintf(line, sizeof line, "%s %s %d %.2f ms", req.method.substr(0, 10).c_str(), entry.route,
                  res.status, ms);
    writeLog(line);
}

void HttpFront::writeLog(const std::string& line) {
    if (options_.log)
        options_.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool HttpFront::bind(const std::string& host, int port) {
    if (port == 0) {
        // The library picks the port and returns it, or a negative number on failure.
        port_ = server_->bind_to_any_port(host);
        return port_ > 0;
    }
    if (!server_->bind_to_port(host, port)) return false;
    port_ = port;
    return true;
}

void HttpFront::run() { server_->listen_after_bind(); }

void HttpFront::stop() { server_->stop(); }

}  // namespace spin::server
