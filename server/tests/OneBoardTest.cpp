// Several servers on one PostgreSQL (and Redis): a server killed between its commit and its
// index update leaves no board behind. Its fault point makes it die exactly there.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "server/http/JsonMapping.hpp"
#include "support/BoardTest.hpp"
#include "support/ServerProcess.hpp"
#include "support/Services.hpp"
#include "support/TestServer.hpp"

namespace spin::server::test {
namespace {

using namespace std::chrono_literals;

// One HTTP client bound to one server process, so a test can say which of the servers it asks.
class Peer {
public:
    explicit Peer(int port) : client_("127.0.0.1", port) { client_.set_read_timeout(5); }
    // A call without an answer is parsed as an empty body, which turns it into the same kind of
    // failure as a malformed answer. Either one fails the test here and gives a blank LoginAnswer,
    // so the caller goes on with empty ids.
    LoginAnswer login(const std::string& customId) {
        auto r = client_.Post("/v1/login", wire::toJson(LoginRequest{customId, true, "", ""}).dump(),
                              "application/json");
        auto answer = r ? wire::loginAnswer(r->body) : wire::loginAnswer("");
        EXPECT_TRUE(answer);
        return answer ? answer.value() : LoginAnswer{};
    }
    // Gives 0 when no HTTP answer came back at all. The test relies on this to tell a server that
    // died from one that answered with an error.
    int setScore(const LoginAnswer& who, std::int64_t value) {
        auto r = client_.Post(
            "/v1/players/" + who.playerId + "/statistics", headers(who),
            wire::toJson(std::vector<StatisticUpdate>{{kScoreStatistic, value, std::nullopt}}).dump(),
            "application/json");
        return r ? r->status : 0;
    }
    // A failed call gives the single entry "no answer", so it cannot pass for an empty board where
    // a test expects size 0.
    std::vector<std::string> board(const LoginAnswer& who, const std::string& path) {
        auto r = client_.Get(path, headers(who));
        auto answer = r ? wire::leaderboardAnswer(r->body) : wire::leaderboardAnswer("");
        return answer ? standings(answer->entries) : std::vector<std::string>{"no answer"};
    }

private:
    static httplib::Headers headers(const LoginAnswer& who) {
        return {{"Authorization", "Bearer " + who.sessionToken}};
    }
    httplib::Client client_;
};

class OneBoard : public testing::TestWithParam<Backend> {
protected:
    // The check belongs in SetUp: a skip or a fatal failure there keeps the test body from running
    // without its services.
    void SetUp() override { SPIN_NEED_SERVICES(); }
    // Servers given the same database, prefix and key file share one board and accept each other's
    // sessions. Port 0 lets the system pick a free port. Both rate limits are 0 because the test
    // sends well over a hundred calls from one address.
    std::vector<std::string> serverArgs(const std::string& db, const std::string& prefix,
                                        const std::string& key) {
        std::vector<std::string> args{
            "--listen",           "127.0.0.1:0", "--store",           db, "--key-file", key,
            "--rate-per-address", "0",           "--rate-per-player", "0"};
        if (GetParam() == Backend::PostgresRedis)
            args.insert(args.end(), {"--redis", Services::instance().redisUrl(), "--redis-prefix", prefix});
        return args;
    }
};

TEST_P(OneBoard, AServerKilledBetweenCommitAndIndexLeavesEveryOtherBoardRightWithin2s) {
    std::string db = Services::instance().freshDatabase(), prefix = Services::instance().freshPrefix();
    auto keyFolder =
        std::filesystem::temp_directory_path() / ("spinshot-oneboard-" + std::to_string(getpid()));
    std::filesystem::create_directories(keyFolder);
    std::string key = (keyFolder / "server.key").string();
    ServerProcess first(serverArgs(db, prefix, key));  // makes the key the others share
    // Waiting here also orders the start: the second server is launched once the first is
    // listening, so it finds the key file already made.
    ASSERT_GT(first.waitForPort(), 0) << first.stderrText();
    ServerProcess doomed(serverArgs(db, prefix, key), {"SPINSHOT_FAULT_POINT=after-score-commit"});
    ASSERT_GT(doomed.waitForPort(), 0) << doomed.stderrText();
    Peer survivor(first.waitForPort()), victim(doomed.waitForPort());

    std::vector<LoginAnswer> others;
    // Sixty players with scores 1000 to 1059, more than the 50 asked for later, so the page is
    // full and the new score has to push into it.
    for (int i = 0; i < 60; ++i) {
        others.push_back(survivor.login("device-other-" + std::to_string(100 + i)));
        ASSERT_EQ(survivor.setScore(others.back(), 1000 + i), 200);
    }
    LoginAnswer me = victim.login("device-killed-mid-write");  // also known to the survivor: one key
    // The survivor accepts a session the victim issued, and shows an empty window because this
    // player has no score yet.
    ASSERT_EQ(survivor.board(me, "/v1/leaderboards/PlatformScore/around/" + me.playerId).size(), 0u);

    EXPECT_EQ(victim.setScore(me, 4242), 0) << "the victim dies before it answers";
    // A process ended by a signal is reported as 128 plus its number, here 128 + 9 = 137. An
    // ordinary exit would mean that the fault point was not what ended it.
    EXPECT_EQ(doomed.waitForExit(), 128 + SIGKILL);

    // The write was committed: the top 50 has it within 2 s (asked alone, as a client that only
    // reads the board would), and the window around the player too.
    auto deadline = std::chrono::steady_clock::now() + 2s;
    std::vector<std::string> top;
    // Reads at least once, then every 50 ms until the score leads the board or the time is up; the
    // checks after the loop decide the result.
    do {
        top = survivor.board(me, "/v1/leaderboards/PlatformScore?max=50");
        if (!top.empty() && top.front() == "0:" + me.playerId + "=4242") break;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    auto around = survivor.board(me, "/v1/leaderboards/PlatformScore/around/" + me.playerId + "?max=3");
    ASSERT_EQ(top.size(), 50u);
    EXPECT_EQ(top.front(), "0:" + me.playerId + "=4242");
    // The last of the others scored 1000 + 59 = 1059 and now stands second.
    EXPECT_EQ(top[1], "1:" + others.back().playerId + "=1059");
    // The player is at position 0, so nothing lies above and the window of three is simply the
    // first three of the top.
    EXPECT_EQ(around, std::vector<std::string>(top.begin(), top.begin() + 3));
    std::filesystem::remove_all(keyFolder);
}

INSTANTIATE_TEST_SUITE_P(Stores, OneBoard, testing::Values(Backend::Postgres, Backend::PostgresRedis),
                         backendTestName);

}  // namespace
}  // namespace spin::server::test
