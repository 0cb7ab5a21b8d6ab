// The online backend behind the platform interface: the same calls and answers over HTTP to a
// real spinshot-server and from the board embedded in the game; sessions that expire; time-outs
// and servers that cannot be reached. Answers are handed over as the engine's queue would.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/online/BoardClient.hpp"
#include "engine/online/EmbeddedConnection.hpp"
#include "engine/online/HttpConnection.hpp"
#include "engine/online/OnlineBackends.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/LeaderboardServer.hpp"
#include "tests/support/OnlineHandOver.hpp"
#include "tests/support/RunGame.hpp"

namespace spin {
namespace {

using test::HandOver;
using test::Outcome;

// Counts the logins that reach the board, the backend's own renewals included.
class CountingConnection final : public BoardConnection {
public:
    // Takes over the wrapped connection but keeps only a reference to the counter, so the counter
    // must outlive the client that owns this object.
    explicit CountingConnection(std::unique_ptr<BoardConnection> inner, std::atomic<int>& logins)
        : inner_(std::move(inner)), logins_(logins) {}
    server::Result<server::LoginAnswer> login(const server::LoginRequest& r) override {
        // Counted before forwarding, so a login that the board refuses counts as well.
        ++logins_;
        return inner_->login(r);
    }
    server::Result<server::UpdateStatisticsAnswer> updateStatistics(
        const server::UpdateStatisticsRequest& r) override {
        return inner_->updateStatistics(r);
    }
    server::Result<server::UpdateDisplayNameAnswer> updateDisplayName(
        const server::UpdateDisplayNameRequest& r) override {
        return inner_->updateDisplayName(r);
    }
    server::Result<server::LeaderboardAnswer> leaderboard(const server::LeaderboardRequest& r) override {
        return inner_->leaderboard(r);
    }
    server::Result<server::LeaderboardAnswer> leaderboardAroundPlayer(
        const server::AroundPlayerRequest& r) override {
        return inner_->leaderboardAroundPlayer(r);
    }
    server::Result<server::PlayerProfile> playerProfile(const server::PlayerProfileRequest& r) override {
        return inner_->playerProfile(r);
    }
    std::string address() const override { return inner_->address(); }

private:
    std::unique_ptr<BoardConnection> inner_;
    // Atomic because the client can run a call away from the thread that asked for it, while the
    // test reads the count on its own.
    std::atomic<int>& logins_;
};

// The parameter of the suite below: each of its tests runs once against either kind of backend.
enum class Kind { Embedded, Http };

// Helpers start a call, pump the hand-over queue until its answer has run, and return the plain
// value, so that test bodies read as a sequence of steps. Calls act for whoever logged in last.
class OnlineBackendTest : public ::testing::TestWithParam<Kind> {
protected:
    // Declaration order matters: members go in reverse, so the backend ends first, while the
    // server, the queue it posts to and the data folder still exist.
    test::TempFolder data;
    HandOver main;
    std::unique_ptr<test::LeaderboardServer> server;
    std::unique_ptr<OnlineBackend> backend;

    void SetUp() override {
        std::string address;
        if (GetParam() == Kind::Http) {
            server = std::make_unique<test::LeaderboardServer>();
            // A failed fatal assertion in SetUp makes gtest skip the test body, so no test runs
            // with a null backend.
            ASSERT_GT(server->port(), 0) << server->log();
            address = server->address();
        }
        // The address stays default-constructed for the embedded kind. Answers go through the
        // hand-over's post function and run only while the test pumps the queue.
        backend = makeOnlineBackend(address, data.path(), main.post());
    }

    template <class T>
    T await(Outcome<T>& o) {
        // Non-fatal checks, since gtest's fatal ones need a function returning void. On an error
        // or a missing answer the test is marked failed and carries on with a default-constructed
        // result.
        EXPECT_TRUE(main.runUntil([&] { return o.done(); })) << "no answer";
        if (o.error) ADD_FAILURE() << o.error->report;
        return o.value.value_or(T{});
    }
    // Switches the session: a score or name sent afterwards belongs to this identifier's player.
    LoginResult login(const std::string& id, const std::string& country = "") {
        Outcome<LoginResult> o;
        backend->loginWithCustomId({id, true, country}, o.ok(), o.failed());
        return await(o);
    }
    void score(std::int32_t value) {
        Outcome<UpdatePlayerStatisticsResult> o;
        backend->updatePlayerStatistics({{{"PlatformScore", value, std::nullopt}}}, o.ok(), o.failed());
        await(o);
    }
    std::string name(const std::string& text) {
        Outcome<UpdateDisplayNameResult> o;
        backend->updateDisplayName({text}, o.ok(), o.failed());
        // Returns the name as the answer gives it, which need not be the text that was sent.
        return await(o).displayName;
    }
    LeaderboardResult top(int max) {
        Outcome<LeaderboardResult> o;
        backend->getLeaderboard({"PlatformScore", 0, max}, o.ok(), o.failed());
        return await(o);
    }
};

TEST_P(OnlineBackendTest, TheGamesCallsAndTheirAnswers) {
    EXPECT_EQ(backend->serverAddress(), GetParam() == Kind::Http ? server->address() : "");

    // Before any login, every call but the login is refused.
    Outcome<LeaderboardResult> early;
    // Waited for by hand, because await() would report the expected refusal as a test failure.
    backend->getLeaderboard({"PlatformScore", 0, 50}, early.ok(), early.failed());
    ASSERT_TRUE(main.runUntil([&] { return early.done(); }));
    ASSERT_TRUE(early.error);
    EXPECT_EQ(early.error->code, 401);
    EXPECT_EQ(OnlineBackend::errorReport(*early.error), "401 Unauthorized: not logged in");

    // Three players; the first login of an identifier makes the account, later ones find it.
    const LoginResult ann = login("device-ann-0001", "FR");
    login("device-bob-0002");
    score(40);
    name("Bob");
    login("device-cy-00003", "JP");
    score(75);
    name("  Cy  ");
    // The country is left out this time; the profile check further down still finds the one from
    // the first login.
    const LoginResult again = login("device-ann-0001");
    EXPECT_EQ(again.playerId, ann.playerId);
    EXPECT_FALSE(again.newlyCreated);
    // Scores arrive as 40, 75, 50, so a board listed in order of arrival could not pass the
    // ranking checks below.
    score(50);
    EXPECT_EQ(name("Ann"), "Ann");

    const LeaderboardResult board = top(50);
    // Fatal, because the lines below index three entries.
    ASSERT_EQ(board.entries.size(), 3u);
    EXPECT_EQ(board.entries[0].displayName, "Cy") << "names are stored trimmed";
    EXPECT_EQ(board.entries[1].playerId, ann.playerId);
    // Positions count from zero: Cy with 75 is at 0, Ann with 50 at 1 and Bob with 40 at 2.
    EXPECT_EQ(board.entries[1].position, 1);
    EXPECT_EQ(board.entries[1].statValue, 50);
    EXPECT_EQ(board.entries[2].statValue, 40);

    Outcome<LeaderboardResult> around;
    // With room for one entry the window holds just the player asked about. Her position is still
    // 1, her place on the whole board and not her index in the window.
    backend->getLeaderboardAroundPlayer({"PlatformScore", ann.playerId, 1}, around.ok(), around.failed());
    const LeaderboardResult own = await(around);
    ASSERT_EQ(own.entries.size(), 1u);
    EXPECT_EQ(own.entries[0].position, 1);

    Outcome<PlayerProfileResult> profile;
    backend->getPlayerProfile({ann.playerId, {true, true, true, true, true}}, profile.ok(), profile.failed());
    const PlayerProfile p = await(profile).profile;
    EXPECT_EQ(p.displayName, "Ann");
    ASSERT_EQ(p.locations.size(), 1u);
    EXPECT_EQ(p.locations[0].countryCode, "FR");
    EXPECT_TRUE(p.createdUnixSeconds && p.lastLoginUnixSeconds);

    // Asked without locations, a profile has none.
    Outcome<PlayerProfileResult> bare;
    backend->getPlayerProfile({board.entries[2].playerId, {}}, bare.ok(), bare.failed());
    EXPECT_TRUE(await(bare).profile.locations.empty());

    // Refusals come back with the service's status and report.
    Outcome<UpdateDisplayNameResult> refused;
    // Twenty-six characters are too many for a name. The check below compares only the start of
    // the report, leaving the wording after the status free.
    backend->updateDisplayName({std::string(26, 'x')}, refused.ok(), refused.failed());
    ASSERT_TRUE(main.runUntil([&] { return refused.done(); }));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 400);
    EXPECT_EQ(refused.error->report.rfind("400 BadRequest: ", 0), 0u) << refused.error->report;
    Outcome<PlayerProfileResult> nobody;
    backend->getPlayerProfile({"0123456789ABCDEF", {}}, nobody.ok(), nobody.failed());
    ASSERT_TRUE(main.runUntil([&] { return nobody.done(); }));
    // Without an error the comparison is against 0, so the check fails instead of reading an empty
    // optional.
    EXPECT_EQ(nobody.error ? nobody.error->code : 0, 404);
}

TEST_P(OnlineBackendTest, AnswersComeOnTheMainThreadInTheOrderAsked) {
    login("device-order-01");
    const std::thread::id mainThread = std::this_thread::get_id();
    // Plain variables suffice if the rule under test holds: the callbacks then run inside runUntil
    // on this thread.
    std::vector<int> seen;
    bool elsewhere = false;
    // All twenty calls are issued before the queue is pumped, so they are outstanding together and
    // their order is really tested. Each callback copies its own i and shares the rest by
    // reference.
    for (int i = 0; i < 20; ++i)
        backend->getLeaderboard(
            {"PlatformScore", 0, 1},
            [&, i](const LeaderboardResult&) {
                seen.push_back(i);
                elsewhere |= std::this_thread::get_id() != mainThread;
            },
            [&](const BackendError& e) { ADD_FAILURE() << e.report; });
    // A failed call adds nothing to the list, so the count is reached only when all twenty
    // succeed.
    ASSERT_TRUE(main.runUntil([&] { return seen.size() == 20; }));
    EXPECT_FALSE(elsewhere);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

// The last argument names the instances, giving for example
// Both/OnlineBackendTest.TheGamesCallsAndTheirAnswers/Http.
INSTANTIATE_TEST_SUITE_P(Both, OnlineBackendTest, ::testing::Values(Kind::Embedded, Kind::Http),
                         [](const auto& info) { return info.param == Kind::Http ? "Http" : "Embedded"; });

// Expiry, from both sides: the game's clock says the token is about to end, or the board
// refuses a token the game still thought good.
TEST(OnlineSession, AnExpiringOrRefusedTokenIsRenewedWithTheSameLogin) {
    test::TempFolder data;
    HandOver main;
    // Two separate clocks let the sides disagree about a token's age. Both are declared before the
    // client, whose clock functions hold references to them.
    std::atomic<long long> boardClock{1'700'000'000}, gameClock{1'700'000'000};
    std::atomic<int> logins{0};
    EmbeddedOptions options;
    // A token lasts 3600 s by the board's clock, the figure behind the steps below.
    options.tokenLifetime = std::chrono::hours(1);
    options.clock = [&] { return server::Seconds(std::chrono::seconds(boardClock.load())); };
    auto connection = std::make_unique<CountingConnection>(
        std::make_unique<EmbeddedConnection>(data.path() + "/board.sqlite3", options), logins);
    BoardClient client(std::move(connection), main.post(),
                       [&] { return server::Seconds(std::chrono::seconds(gameClock.load())); });

    // Expects plain success every time: a renewal, whatever caused it, must not show in the
    // caller's answer.
    auto scoreOk = [&](std::int32_t value) {
        Outcome<UpdatePlayerStatisticsResult> o;
        client.updatePlayerStatistics({{{"PlatformScore", value, std::nullopt}}}, o.ok(), o.failed());
        EXPECT_TRUE(main.runUntil([&] { return o.done(); }));
        EXPECT_FALSE(o.error) << (o.error ? o.error->report : "");
    };
    Outcome<LoginResult> first;
    client.loginWithCustomId({"device-expiry-1", true, ""}, first.ok(), first.failed());
    ASSERT_TRUE(main.runUntil([&] { return first.done(); }));
    ASSERT_TRUE(first.value);
    scoreOk(1);
    // The first token is still fresh, so the update used it without another login.
    EXPECT_EQ(logins, 1);

    // Both clocks near the end of the hour: renewed before the call.
    boardClock += 3590;
    // The first token ends at +3600 and both clocks now read +3590. The board would still accept
    // it for 10 s, so a second login can only come from the client renewing early.
    gameClock += 3590;
    scoreOk(2);
    EXPECT_EQ(logins, 2);

    // The board's clock ran ahead: its refusal brings one new login and the call again.
    boardClock += 7200;
    // The second token was issued at +3590 and ends at +7190. The board now reads +10790 and
    // refuses it, while the game's clock still reads +3590 and gives the client no cause to renew
    // beforehand.
    scoreOk(3);
    EXPECT_EQ(logins, 3);

    Outcome<LeaderboardResult> board;
    client.getLeaderboard({"PlatformScore", 0, 5}, board.ok(), board.failed());
    ASSERT_TRUE(main.runUntil([&] { return board.done(); }));
    ASSERT_TRUE(board.value);
    ASSERT_EQ(board.value->entries.size(), 1u);
    // The value 3 shows that the refused update was sent again after the renewal. A single entry
    // with the first player's id shows that the renewals logged in to the same account.
    EXPECT_EQ(board.value->entries[0].statValue, 3);
    EXPECT_EQ(board.value->entries[0].playerId, first.value->playerId);
}

TEST(OnlineHttp, AServerThatCannotBeReachedOrDoesNotAnswerFailsTheCall) {
    HandOver main;
    // A port nobody listens on: refused at once.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then tells which it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding without listening reserves the port: no other program can take it, and connections
    // to it are refused.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string address = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    {
        BoardClient client(std::make_unique<HttpConnection>(address), main.post());
        Outcome<LoginResult> o;
        client.loginWithCustomId({"device-nowhere-1", true, ""}, o.ok(), o.failed());
        ASSERT_TRUE(main.runUntil([&] { return o.done(); }));
        ASSERT_TRUE(o.error);
        // No HTTP answer exists here, so 503 is the client side's own code for an unreachable
        // server. The silent server below gives the same one.
        EXPECT_EQ(o.error->code, 503);
        EXPECT_NE(o.error->report.find("no answer from " + address), std::string::npos) << o.error->report;
        EXPECT_EQ(o.error->report.find("device-nowhere-1"), std::string::npos)
            << "the identifier stays private";
    }
    // A server that takes the connection and never answers: the read time-out ends the call.
    ASSERT_EQ(listen(probe, 4), 0);
    {
        HttpTimeouts quick;
        // Short so that the test ends quickly. The system completes connections to a listening
        // socket by itself, so the client connects and sends, then waits in its read although
        // nobody calls accept.
        quick.read = std::chrono::milliseconds(300);
        BoardClient client(std::make_unique<HttpConnection>(address, quick), main.post());
        Outcome<LoginResult> o;
        client.loginWithCustomId({"device-silent-1", true, ""}, o.ok(), o.failed());
        ASSERT_TRUE(main.runUntil([&] { return o.done(); }));
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->code, 503);
        EXPECT_NE(o.error->report.find("no answer from"), std::string::npos) << o.error->report;
    }
    close(probe);
}

// A server that takes connections and never answers, counting those it took.
class SilentServer {
public:
    // If any step fails, the port stays 0 and no thread starts, so waitForConnections() then times
    // out and returns false.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // Polling in 20 ms slices lets the loop notice stop_; a bare accept could block
                // for good and the destructor's join with it.
                if (poll(&p, 1, 20) <= 0) continue;
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0) continue;
                std::lock_guard lock(mutex_);
                // Kept open on purpose: closing the connection would end the client's read at once
                // instead of leaving it hanging.
                taken_.push_back(c);
                cv_.notify_all();
            }
        });
    }
    ~SilentServer() {
        // The order matters: once the thread is joined, nothing else touches the list or the
        // listening socket, so both can be closed without the lock.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int c : taken_) close(c);
        close(fd_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Waits until `n` connections have been taken (false after 30 s).
    bool waitForConnections(size_t n) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so connections taken before this call count
        // too.
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return taken_.size() >= n; });
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int> taken_;
};

// The menu's login hangs on a server that does not answer; the panel's opening logs in beside
// it at once, instead of after the hanging call's read time-out (10 s in the game).
TEST(OnlineHttp, ASilentServerHoldsUpOnlyTheScopeOfTheCallThatHangs) {
    SilentServer silent;
    HandOver main;
    HttpTimeouts patient;
    // Longer than the 30 s that waitForConnections() allows, so the second connection cannot be
    // owed to the first call timing out.
    patient.read = std::chrono::seconds(60);
    auto client = std::make_unique<BoardClient>(std::make_unique<HttpConnection>(silent.address(), patient),
                                                main.post());
    Outcome<LoginResult> menu, panel;
    client->loginWithCustomId({"device-silent-menu", true, ""}, menu.ok(), menu.failed());
    // Makes sure the first login is already hanging before the second is asked for.
    ASSERT_TRUE(silent.waitForConnections(1));
    // The same identifier again, but in a scope of its own; that scope is what lets it go ahead
    // beside the first.
    client->loginWithCustomId({"device-silent-menu", true, ""}, panel.ok(), panel.failed(),
                              CallScope::open());
    EXPECT_TRUE(silent.waitForConnections(2)) << "the opening's login waited behind the menu's";
    EXPECT_FALSE(menu.done());
    // Going ends both calls at once, whatever their time-outs.
    const auto before = std::chrono::steady_clock::now();
    // Both reads have up to 60 s left to wait, so finishing within 30 s means the destructor cut
    // them short.
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}

// A server that hangs up while a call is written to it fails that call: the game ignores the
// signal such a write raises, which would otherwise end it with the frame's writes unsaved.
TEST(OnlineHttp, TheGameOutlivesAServerThatHangsUpOnIt) {
    test::TempFolder dir;
    const std::string script = dir.path() + "/wait.txt";
    {
        // Headless frames run flat out: an hour of game time lasts a second or two.
        std::ofstream out(script);
        // Twenty waits of an hour keep the game alive while its signal state is read from outside.
        for (int i = 0; i < 20; ++i) out << "wait 3600\n";
    }
    test::RunningGame game({"--headless", "--data-dir", dir.path() + "/data", "--script", script});
    // Linux lists ignored signals as a hexadecimal mask in which signal n is bit n - 1. SIGPIPE is
    // 13, so a mask of 1000 shifted right by 12 leaves 1. If the process is gone, no line matches
    // and the answer is false.
    auto ignoresSigpipe = [&] {
        std::ifstream status("/proc/" + std::to_string(game.pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigIgn:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1) & 1) != 0;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The game needs a moment after its start to set this up, so the state is polled until it
    // shows, the game exits or 30 s pass.
    while (!ignoresSigpipe() && game.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ignoresSigpipe());
    game.stop(SIGTERM);
}

TEST(OnlineHttp, ServerAddresses) {
    // A bracketed IPv6 host and a lone trailing slash are both accepted.
    for (const char* ok :
         {"http://127.0.0.1:8080", "https://board.example.org", "http://[::1]:9000/", "http://a-b.c"})
        EXPECT_TRUE(HttpConnection::isServerAddress(ok)) << ok;
    // Refused are a missing or foreign scheme, no host, a path, a port beyond 65535, a space and a
    // user name.
    for (const char* bad : {"", "127.0.0.1:8080", "ftp://x", "http://", "http://x/v1", "http://x:99999999",
                            "http://x y", "http://user@x", "file:///etc/passwd"})
        EXPECT_FALSE(HttpConnection::isServerAddress(bad)) << bad;
}

}  // namespace
}  // namespace spin
