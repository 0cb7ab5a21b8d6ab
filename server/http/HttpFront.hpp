#pragma once
// The HTTP/1.1 front of the service: routes under /v1, JSON in and out, a body-size limit, a
// rate limit per client address, and one log line per request (method, route, status,
// milliseconds; never a path's identifiers, a query or a token).
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/core/RateLimiter.hpp"
#include "server/core/Service.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace spin::server {

struct HttpOptions {
    std::size_t maxBodyBytes = 4096;
    // Per client address (IPv6: per /64). Many players may share one address behind a
    // carrier's NAT, so this is wide; the per-player limit of the service is the tight one.
    RateLimit perAddress{50, 200};
    // Peers whose X-Forwarded-For is believed (a load balancer in front); nobody else's.
    std::vector<std::string> trustedProxies;
    int threads = 0;                            // 0: four per core, at least 16
    std::function<void(std::string_view)> log;  // request lines; empty: standard error
};

class HttpFront {
public:
    HttpFront(Service& service, HttpOptions options);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Port 0 takes any free port. false when the address cannot be bound.
    bool bind(const std::string& host, int port);
    int port() const { return port_; }
    // Serves until stop(); returns once the requests in flight have been answered.
    void run();
    // May be called from any thread, also before run() has started.
    void stop();

private:
    struct InFlight {
        std::chrono::steady_clock::time_point started;
        const char* route;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    void routes();
    void route(const char* method, const char* pattern, const char* name, Handler handler);
    std::string clientAddress(const httplib::Request& req) const;
    void logRequest(const httplib::Request& req, const httplib::Response& res);
    void writeLog(const std::string& line);

    Service& service_;
    HttpOptions options_;
    RateLimiter perAddress_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;

    std::mutex inFlightMutex_;
    std::unordered_map<const httplib::Request*, InFlight> inFlight_;
};

}  // namespace spin::server
