// The online client's workers, against a board whose calls wait at a gate until the test lets
// them through, as a slow or silent server would: the calls of one scope go one after another,
// a call that hangs holds up its own scope only, the waiting calls of a closed scope are never
// sent, and a run that takes its answers at settle() gets them in the order asked.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/online/BoardClient.hpp"
#include "tests/support/OnlineHandOver.hpp"

namespace spin {
namespace {

using test::HandOver;
using test::Outcome;

// Every call says what it is ("login ann", "board", "profile P-ann"); a call named in hold()
// waits until release() (or the client's abort).
class GatedBoard final : public BoardConnection {
public:
    void hold(const std::string& call) {
        std::lock_guard lock(mutex_);
        held_.insert(call);
    }
    void release(const std::string& call) {
        std::lock_guard lock(mutex_);
        held_.erase(call);
        cv_.notify_all();
    }
    std::vector<std::string> sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // Waits until `call` has been sent (false after 30 s).
    bool waitUntilSent(const std::string& call) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30),
                            [&] { return std::find(sent_.begin(), sent_.end(), call) != sent_.end(); });
    }

    server::Result<server::LoginAnswer> login(const server::LoginRequest& r) override {
        pass("login " + r.customId);
        return server::LoginAnswer{"P-" + r.customId, "token-" + r.customId,
                                   server::Seconds(std::chrono::hours(1000000)), false};
    }
    server::Result<server::UpdateStatisticsAnswer> updateStatistics(
        const server::UpdateStatisticsRequest&) override {
        pass("score");
        return server::UpdateStatisticsAnswer{};
    }
    server::Result<server::UpdateDisplayNameAnswer> updateDisplayName(
        const server::UpdateDisplayNameRequest& r) override {
        pass("name");
        return server::UpdateDisplayNameAnswer{r.displayName};
    }
    server::Result<server::LeaderboardAnswer> leaderboard(const server::LeaderboardRequest&) override {
        pass("board");
        return server::LeaderboardAnswer{};
    }
    server::Result<server::LeaderboardAnswer> leaderboardAroundPlayer(
        const server::AroundPlayerRequest&) override {
        pass("around");
        return server::LeaderboardAnswer{};
    }
    server::Result<server::PlayerProfile> playerProfile(const server::PlayerProfileRequest& r) override {
        pass("profile " + r.playerId);
        return server::PlayerProfile{r.playerId, {}, {}, {}, {}, {}};
    }
    void abort() override {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        cv_.notify_all();
    }
    std::string address() const override { return ""; }

private:
    void pass(const std::string& call) {
        std::unique_lock lock(mutex_);
        sent_.push_back(call);
        cv_.notify_all();
        cv_.wait(lock, [&] { return aborted_ || held_.count(call) == 0; });
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::set<std::string> held_;
    std::vector<std::string> sent_;
    bool aborted_ = false;
};

class BoardClientTest : public ::testing::Test {
protected:
    HandOver main;
    GatedBoard* board = nullptr;
    std::unique_ptr<BoardClient> client;

    void SetUp() override {
        auto gated = std::make_unique<GatedBoard>();
        board = gated.get();
        client = std::make_unique<BoardClient>(std::move(gated), main.post());
    }
    LoginWithCustomIdRequest as(const std::string& id) { return {id, true, ""}; }
};

// The menu's login hangs on a server that does not answer; an opening of the panel logs in
// and fills the list meanwhile, on a scope of its own.
TEST_F(BoardClientTest, ACallThatHangsHoldsUpOnlyItsOwnScope) {
    board->hold("login menu");
    Outcome<LoginResult> menu;
    client->loginWithCustomId(as("menu"), menu.ok(), menu.failed());
    ASSERT_TRUE(board->waitUntilSent("login menu"));

    const CallScope opening = CallScope::open();
    Outcome<LoginResult> panel;
    Outcome<LeaderboardResult> list;
    client->loginWithCustomId(as("panel"), panel.ok(), panel.failed(), opening);
    client->getLeaderboard({"PlatformScore", 0, 50}, list.ok(), list.failed(), opening);
    ASSERT_TRUE(main.runUntil([&] { return list.done(); })) << "the opening waited behind the menu's login";
    EXPECT_TRUE(panel.value && list.value);
    EXPECT_FALSE(menu.done());
    // Within the scope, the order asked: the list went out after its login was answered.
    const std::vector<std::string> sent = board->sent();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()),
              (std::vector<std::string>{"login panel", "board"}));

    board->release("login menu");
    ASSERT_TRUE(main.runUntil([&] { return menu.done(); }));
    EXPECT_TRUE(menu.value);
}

// A panel that closes while its login is on its way: the login is answered as usual, the calls
// behind it (and any made under the closed scope later) are never sent, and their callbacks
// never run.
TEST_F(BoardClientTest, TheWaitingCallsOfAClosedScopeAreNeverSent) {
    CallScope opening = CallScope::open();
    board->hold("login panel");
    Outcome<LoginResult> login;
    Outcome<LeaderboardResult> list, later;
    Outcome<PlayerProfileResult> profile;
    client->loginWithCustomId(as("panel"), login.ok(), login.failed(), opening);
    client->getLeaderboard({"PlatformScore", 0, 50}, list.ok(), list.failed(), opening);
    client->getPlayerProfile({"P-panel", {}}, profile.ok(), profile.failed(), opening);
    ASSERT_TRUE(board->waitUntilSent("login panel"));
    opening.close();
    client->getLeaderboard({"PlatformScore", 0, 50}, later.ok(), later.failed(), opening);
    // Another scope's calls go on as ever.
    Outcome<LoginResult> other;
    client->loginWithCustomId(as("other"), other.ok(), other.failed());
    board->release("login panel");

    client->settle();
    main.runWaiting();
    EXPECT_TRUE(login.value) << "the call already on its way is answered";
    EXPECT_TRUE(other.value);
    EXPECT_FALSE(list.done());
    EXPECT_FALSE(profile.done());
    EXPECT_FALSE(later.done());
    const std::vector<std::string> sent = board->sent();
    EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()),
              (std::set<std::string>{"login panel", "login other"}));
}

// Runs without a paced clock take their answers at settle(), in the order of the calls,
// whichever came back first: the same run every time.
TEST_F(BoardClientTest, AnswersTakenAtSettleComeInTheOrderAsked) {
    client->answerInCallOrder();
    std::vector<std::string> order;
    board->hold("login slow");
    client->loginWithCustomId(as("slow"), [&](const LoginResult&) { order.push_back("slow"); }, {});
    const CallScope opening = CallScope::open();
    client->loginWithCustomId(
        as("fast"), [&](const LoginResult&) { order.push_back("fast"); }, {}, opening);
    client->getLeaderboard(
        {"PlatformScore", 0, 50}, [&](const LeaderboardResult&) { order.push_back("list"); }, {}, opening);
    ASSERT_TRUE(board->waitUntilSent("board"));
    main.runWaiting();
    EXPECT_TRUE(order.empty()) << "nothing is handed over before settle()";
    board->release("login slow");
    client->settle();
    main.runWaiting();
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast", "list"}));
}

// A client that goes while a call hangs ends it, and runs no callback of it or of those
// waiting.
TEST_F(BoardClientTest, GoingEndsTheCallsOnTheirWay) {
    board->hold("login menu");
    Outcome<LoginResult> hanging, waiting;
    client->loginWithCustomId(as("menu"), hanging.ok(), hanging.failed());
    client->loginWithCustomId(as("next"), waiting.ok(), waiting.failed());
    ASSERT_TRUE(board->waitUntilSent("login menu"));
    client.reset();
    main.runWaiting();
    EXPECT_FALSE(hanging.done());
    EXPECT_FALSE(waiting.done());
}

}  // namespace
}  // namespace spin
