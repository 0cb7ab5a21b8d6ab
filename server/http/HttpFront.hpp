#pragma once
// The HTTP/1.1 front of the service: routes under /v1, JSON in and out, and one log line per
// request (method, route, status, milliseconds; never a path's identifiers, a query or a
// token). Event-driven: a few threads carry every connection, and the service's calls, which
// may wait on the store, run on a pool of their own. Hard limits (HttpConnection.hpp) come
// before any parsing; a request that needs a session has its token checked, and its client
// address and player charged, before a byte of its body is read.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/RateLimiter.hpp"
#include "server/core/Service.hpp"

namespace spin::server {

struct HttpOptions {
    std::size_t maxBodyBytes = 4096;                 // as sent, and again after Content-Encoding
    std::size_t maxHeaderBytes = 8192;               // the request line and its fields together
    std::chrono::milliseconds idleTimeout{5000};     // a keep-alive connection between requests
    std::chrono::milliseconds headerTimeout{10000};  // from a request's first byte to its last field
    std::chrono::milliseconds bodyTimeout{10000};
    std::chrono::milliseconds writeTimeout{10000};
    int maxConnections = 20000;
    // Per client address (IPv6: per /64); trusted proxies are not counted.
    int maxConnectionsPerAddress = 256;
    // Requests per client address (IPv6: per /64). Many players may share one address behind
    // a carrier's NAT, so this is wide; the per-player limit of the service is the tight one.
    RateLimit perAddress{100, 1000};
    // Counts perAddress when set (shared by every server of a board); else counted here.
    std::shared_ptr<RateLimiter> addressLimiter;
    // Peers whose X-Forwarded-For is believed (a load balancer in front); nobody else's.
    std::vector<std::string> trustedProxies;
    // Origins of the pages whose scripts may call the service from a browser, as the browser
    // sends them ("https://game.example", "http://127.0.0.1:8000"): they get CORS answers,
    // preflights included. Any other origin gets none, so its page cannot read an answer.
    std::vector<std::string> allowedOrigins;
    int threads = 0;    // request threads for the service's calls; 0: four per core, at least 16
    int ioThreads = 0;  // threads that carry the connections; 0: one per two cores, 1 to 4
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
    int port() const;
    // Serves until stop(); returns once the requests in flight have been answered.
    void run();
    // May be called from any thread, also before run() has started.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace spin::server
