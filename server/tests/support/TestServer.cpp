/*
 * Runs the real service and its HTTP front inside the test process, on a loopback port, over a
 * board in a temporary folder or a fresh database. A TestBoard holds what outlives a server,
 * namely keys, store address and Redis prefix, so several servers can be opened on one board. A
 * TestServer stacks store, service and front on it and serves from a thread of its own. The
 * helpers send real HTTP requests, and the typed ones also expect status 200 and parse the body.
 */
#include "TestServer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "Services.hpp"
#include "server/core/PostgresStore.hpp"
#include "server/core/SqliteStore.hpp"
#include "server/core/StoreFactory.hpp"

namespace spin::server::test {

namespace {

// 2025-01-01T00:00:00Z: a fixed start makes times in answers predictable.
constexpr long long kEpoch = 1735689600;

}  // namespace

// A failure here throws, because no test can go on without a board.
TestBoard::TestBoard(Backend backend) : backend_(backend) {
    auto base = std::filesystem::temp_directory_path() / "spinshot-server-tests";
    std::filesystem::create_directories(base);
    std::string tmpl = (base / "board-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = tmpl;
    // The folder is new, so this creates the keys. Servers built on this board all receive the
    // same ones.
    auto keys = ServerKeys::loadOrCreate((folder_ / "server.key").string());
    if (!keys) throw std::runtime_error(keys.error().message);
    keys_ = std::make_unique<ServerKeys>(keys.value());
    if (backend == Backend::Sqlite) {
        store_ = "sqlite:" + (folder_ / "board.db").string();
    } else {
        store_ = Services::instance().freshDatabase();
        // This backend needs both services: the database just made and Redis. The Redis server is
        // shared with other tests, and the prefix alone keeps their entries apart. With the other
        // backends the Redis address stays empty.
        if (backend == Backend::PostgresRedis) {
            redisUrl_ = Services::instance().redisUrl();
            redisPrefix_ = Services::instance().freshPrefix();
        }
    }
}

TestBoard::~TestBoard() {
    // With an error code the removal does not throw, which in a destructor would end the whole
    // test run.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::unique_ptr<Store> TestBoard::open(std::function<void(std::string_view)> log) const {
    StoreSettings settings{store_, redisUrl_, redisPrefix_, 4, std::move(log)};
    // Calling an empty std::function throws, so a missing log becomes one that discards its lines.
    if (!settings.log) settings.log = [](std::string_view) {};
    return openStore(settings);
}

// Opens the same database under the same prefix and changes only the Redis address, so a test can
// give one board a different or unreachable Redis.
std::unique_ptr<Store> TestBoard::openWithRedis(const std::string& redisUrl) const {
    return openStore({store_, redisUrl, redisPrefix_, 4, [](std::string_view) {}});
}

// The order matters: the service refers to the store and the front to the service, so each must
// exist before the next is built, and the thread starts last.
TestServer::TestServer(const TestBoard& board, TestServerOptions options) : store_(board.open()) {
    ServiceOptions serviceOptions;
    serviceOptions.perPlayer = options.perPlayer;
    serviceOptions.tokenLifetime = std::chrono::hours(1);
    // The service's time is the fixed start plus offset_ seconds and does not move by itself: with
    // an offset of 3600 it is 01:00:00 on the same day. The offset is loaded atomically because
    // server threads read it while a test may change it.
    serviceOptions.clock = [this] { return Seconds(std::chrono::seconds(kEpoch + offset_.load())); };
    serviceOptions.log = [](std::string_view) {};
    service_ = std::make_unique<Service>(*store_, board.keys(), &geo_, serviceOptions);

    HttpOptions httpOptions;
    httpOptions.perAddress = options.perAddress;
    httpOptions.trustedProxies = options.trustedProxies;
    httpOptions.allowedOrigins = options.allowedOrigins;
    httpOptions.maxBodyBytes = options.maxBodyBytes;
    httpOptions.threads = 8;
    // Runs on the server's threads, hence the lock. The line is copied because the view need not
    // outlive the call.
    httpOptions.log = [this](std::string_view line) {
        std::lock_guard lock(logMutex_);
        log_.emplace_back(line);
    };
    front_ = std::make_unique<HttpFront>(*service_, httpOptions);
    // Port 0 takes any free port, so tests can run side by side. Binding before the thread starts
    // means that the port is known when the constructor returns, and that a failure throws while
    // there is no thread to join.
    if (!front_->bind("127.0.0.1", 0)) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { front_->run(); });
}

// stop() makes run() return, without which join() would wait for ever. Both come before the
// members are destroyed, so no request is still using them.
TestServer::~TestServer() {
    front_->stop();
    thread_.join();
}

// Returns a copy made under the lock, since requests may still be adding lines.
std::vector<std::string> TestServer::logLines() {
    std::lock_guard lock(logMutex_);
    return log_;
}

// Each call gets a client and connection of its own, so requests from several test threads share
// no state. The timeouts, in seconds, keep a stuck server from hanging the test.
std::unique_ptr<httplib::Client> TestServer::client() {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", front_->port());
    c->set_connection_timeout(5);
    c->set_read_timeout(10);
    return c;
}

namespace {

Reply toReply(const httplib::Result& r) {
    // No HTTP status is -1, so a failed connection cannot be taken for an answer. The reason goes
    // into the body, which the checks below print.
    if (!r) return Reply{-1, "no answer: " + httplib::to_string(r.error()), ""};
    return Reply{r->status, r->body, r->get_header_value("Retry-After"), r->headers};
}

// An empty token adds no field, which is how a test calls without a session; "abc" becomes "Bearer
// abc". The headers come in by value, so the caller's own stay as they were.
httplib::Headers withToken(httplib::Headers headers, const std::string& token) {
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

}  // namespace

Reply TestServer::options(const std::string& path, const httplib::Headers& headers) {
    return toReply(client()->Options(path, headers));
}

Reply TestServer::get(const std::string& path, const std::string& token, const httplib::Headers& headers) {
    return toReply(client()->Get(path, withToken(headers, token)));
}

Reply TestServer::post(const std::string& path, const std::string& body, const std::string& token,
                       const httplib::Headers& headers) {
    return toReply(client()->Post(path, withToken(headers, token), body, "application/json"));
}

Reply TestServer::put(const std::string& path, const std::string& body, const std::string& token) {
    return toReply(client()->Put(path, withToken({}, token), body, "application/json"));
}

// The checks are EXPECT because ASSERT may be used only in functions that return nothing. After a
// failure the caller gets a blank LoginAnswer, and the test is already marked as failed.
LoginAnswer TestServer::login(const std::string& customId, const std::string& country,
                              const httplib::Headers& headers) {
    Reply r = post("/v1/login", wire::toJson(LoginRequest{customId, true, country, ""}).dump(), "", headers);
    EXPECT_EQ(r.status, 200) << r.body;
    auto answer = wire::loginAnswer(r.body);
    EXPECT_TRUE(answer) << r.body;
    return answer ? answer.value() : LoginAnswer{};
}

// The player writes their own score: id and token come from the same login.
void TestServer::setScore(const LoginAnswer& who, std::int64_t value) {
    Reply r = post("/v1/players/" + who.playerId + "/statistics",
                   wire::toJson(std::vector<StatisticUpdate>{{kScoreStatistic, value, std::nullopt}}).dump(),
                   who.sessionToken);
    EXPECT_EQ(r.status, 200) << r.body;
}

void TestServer::setName(const LoginAnswer& who, const std::string& name) {
    Reply r = put("/v1/players/" + who.playerId + "/display-name", wire::Json{{"displayName", name}}.dump(),
                  who.sessionToken);
    EXPECT_EQ(r.status, 200) << r.body;
}

// start counts from 0, so top(who, 0, 10) asks for the first ten places. An unreadable answer
// gives an empty list.
std::vector<LeaderboardEntry> TestServer::top(const LoginAnswer& who, std::int64_t start, int max) {
    Reply r =
        get("/v1/leaderboards/PlatformScore?start=" + std::to_string(start) + "&max=" + std::to_string(max),
            who.sessionToken);
    EXPECT_EQ(r.status, 200) << r.body;
    auto answer = wire::leaderboardAnswer(r.body);
    return answer ? answer->entries : std::vector<LeaderboardEntry>{};
}

// who is the one asking and playerId the one in the window; they may be different players.
std::vector<LeaderboardEntry> TestServer::around(const LoginAnswer& who, const std::string& playerId,
                                                 int max) {
    Reply r = get("/v1/leaderboards/PlatformScore/around/" + playerId + "?max=" + std::to_string(max),
                  who.sessionToken);
    EXPECT_EQ(r.status, 200) << r.body;
    auto answer = wire::leaderboardAnswer(r.body);
    return answer ? answer->entries : std::vector<LeaderboardEntry>{};
}

PlayerProfile TestServer::profile(const LoginAnswer& who, const std::string& playerId,
                                  const std::string& show) {
    // show goes into the address as it is, so the caller must pass text that needs no escaping.
    Reply r = get("/v1/players/" + playerId + "/profile?show=" + show, who.sessionToken);
    EXPECT_EQ(r.status, 200) << r.body;
    auto answer = wire::playerProfile(r.body);
    return answer ? answer.value() : PlayerProfile{};
}

// Puts each entry into one line, such as "0:ID=4242" for position 0, so a test can compare
// position, player and value at once and a failure prints readably.
std::vector<std::string> standings(const std::vector<LeaderboardEntry>& entries) {
    std::vector<std::string> list;
    for (const LeaderboardEntry& e : entries)
        list.push_back(std::to_string(e.position) + ":" + e.playerId + "=" + std::to_string(e.value));
    return list;
}

}  // namespace spin::server::test
