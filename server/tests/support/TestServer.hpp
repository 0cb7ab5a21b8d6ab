#pragma once
// A board on one of the real stores, and the service with its HTTP front on a free loopback
// port in front of it, for tests that speak HTTP as a client does.
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/core/GeoCountry.hpp"
#include "server/core/Service.hpp"
#include "server/core/Store.hpp"
#include "server/http/HttpFront.hpp"
#include "server/http/JsonMapping.hpp"

namespace spin::server::test {

enum class Backend { Sqlite, Postgres, PostgresRedis };

inline const char* backendName(Backend b) {
    switch (b) {
        case Backend::Sqlite:
            return "sqlite";
        case Backend::Postgres:
            return "postgres";
        case Backend::PostgresRedis:
            return "postgres_redis";
    }
    return "?";
}

// Where one board's data lives; stores opened on it one after the other see the same data,
// which is what a restart is.
class TestBoard {
public:
    explicit TestBoard(Backend backend);
    ~TestBoard();
    TestBoard(const TestBoard&) = delete;
    TestBoard& operator=(const TestBoard&) = delete;

    Backend backend() const { return backend_; }
    std::unique_ptr<Store> open(std::function<void(std::string_view)> log = {}) const;
    // The same store on another Redis (say, one that cannot be reached).
    std::unique_ptr<Store> openWithRedis(const std::string& redisUrl) const;
    const ServerKeys& keys() const { return *keys_; }
    const std::string& redisUrl() const { return redisUrl_; }
    const std::string& redisPrefix() const { return redisPrefix_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    Backend backend_;
    std::filesystem::path folder_;
    std::string store_, redisUrl_, redisPrefix_;
    std::unique_ptr<ServerKeys> keys_;
};

struct TestServerOptions {
    RateLimit perAddress{0, 0};
    RateLimit perPlayer{0, 0};
    std::vector<std::string> trustedProxies;
    std::vector<std::string> allowedOrigins;
    std::size_t maxBodyBytes = 4096;
};

struct Reply {
    int status = 0;
    std::string body;
    std::string retryAfter;
    httplib::Headers headers;
    // The field's value, or "" when the answer has none.
    std::string field(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    wire::Json json() const { return wire::Json::parse(body, nullptr, false); }
};

class TestServer {
public:
    explicit TestServer(const TestBoard& board, TestServerOptions options = {});
    ~TestServer();

    Store& store() { return *store_; }
    void advanceClock(std::chrono::seconds by) { offset_ += by.count(); }
    std::vector<std::string> logLines();

    // Raw calls; `token` goes into the Authorization header when not empty.
    Reply get(const std::string& path, const std::string& token = "", const httplib::Headers& headers = {});
    Reply post(const std::string& path, const std::string& body, const std::string& token = "",
               const httplib::Headers& headers = {});
    Reply put(const std::string& path, const std::string& body, const std::string& token = "");
    Reply options(const std::string& path, const httplib::Headers& headers);

    // Calls that must succeed (they fail the test otherwise).
    LoginAnswer login(const std::string& customId, const std::string& country = "",
                      const httplib::Headers& headers = {});
    void setScore(const LoginAnswer& who, std::int64_t value);
    void setName(const LoginAnswer& who, const std::string& name);
    std::vector<LeaderboardEntry> top(const LoginAnswer& who, std::int64_t start, int max);
    std::vector<LeaderboardEntry> around(const LoginAnswer& who, const std::string& playerId, int max);
    PlayerProfile profile(const LoginAnswer& who, const std::string& playerId, const std::string& show);

private:
    std::unique_ptr<httplib::Client> client();

    std::unique_ptr<Store> store_;
    GeoCountry geo_;
    std::atomic<long long> offset_{0};
    std::unique_ptr<Service> service_;
    std::unique_ptr<HttpFront> front_;
    std::thread thread_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// The board as a list of "playerId=value" in order, for comparisons that show all of it.
std::vector<std::string> standings(const std::vector<LeaderboardEntry>& entries);

}  // namespace spin::server::test
