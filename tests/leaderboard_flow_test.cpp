// The whole leaderboard as a player meets it, through the engine's own online backend: the
// menu's login submits, the panel opens on the board with flags, against a real
// spinshot-server started here and against the board embedded in the game.
#include <gtest/gtest.h>

#include <thread>

#include "engine/online/OnlineBackends.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/online/LeaderboardServerLabel.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/LeaderboardFixture.hpp"
#include "tests/support/LeaderboardServer.hpp"

namespace spin {
namespace {

// ServerAtItsLimits: a real server with its own default rate limits.
enum class Board { Embedded, Server, ServerAtItsLimits };

constexpr int kFlag = 2, kName = 3, kScore = 4;

class LeaderboardFlow : public ::testing::TestWithParam<Board> {
protected:
    std::unique_ptr<test::LeaderboardServer> server =
        GetParam() == Board::Embedded
            ? nullptr
            : std::make_unique<test::LeaderboardServer>(GetParam() == Board::ServerAtItsLimits);
    test::Harness h{test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); },
                                         .onlineServer = server ? server->address() : ""}};

    // Runs frames until `done` holds; false after 20 s of waiting for answers.
    bool frameUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // Another device's player with a score, on the same board, through a backend of its own.
    void otherPlayer(const std::string& device, const std::string& name, std::int32_t score,
                     const std::string& country) {
        std::mutex m;
        std::vector<std::function<void()>> ready;
        auto backend =
            makeOnlineBackend(server ? server->address() : "", h.dataFolder(), [&](std::function<void()> fn) {
                std::lock_guard lock(m);
                ready.push_back(std::move(fn));
            });
        int answers = 0;
        auto count = [&](const auto&) { ++answers; };
        auto failed = [&](const BackendError& e) {
            ADD_FAILURE() << e.report;
            ++answers;
        };
        backend->loginWithCustomId({device, true, country}, count, failed);
        backend->updatePlayerStatistics({{{"PlatformScore", score, std::nullopt}}}, count, failed);
        backend->updateDisplayName({name}, count, failed);
        for (int i = 0; i < 2000 && answers < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard lock(m);
            for (auto& fn : ready) fn();
            ready.clear();
        }
        ASSERT_EQ(answers, 3);
    }
};

TEST_P(LeaderboardFlow, LoginSubmitsAndThePanelShowsTheBoardWithFlags) {
    if (server) {
        ASSERT_GT(server->port(), 0) << server->log();
    }
    EXPECT_EQ(h.runtime().online().serverAddress(), server ? server->address() : "");
    Preferences& prefs = h.runtime().prefs();
    prefs.writeInt(keys::kPlayerScore, 120);
    prefs.writeText(keys::kPlayerName, "Ann0");
    prefs.writeText(keys::kCountryFlag, "Japan");
    // Before the menu's first frame, whose login opens the board: two boards in one process
    // would open the store at the same moment, which the game never does.
    otherPlayer("device-other-001", "Bob", 300, "BR");
    otherPlayer("device-other-002", "Cy", 50, "");

    test::LeaderboardScene s = test::buildLeaderboardScene(h.runtime());
    h.frame();

    s.board->SimpleLogin();
    ASSERT_TRUE(frameUntil([&] { return h.logContains("Successfull leaderboard sent"); }));
    const std::string me = s.board->playerBackendID;
    EXPECT_EQ(me.size(), 16u);

    s.panel->setActive(true);
    ASSERT_TRUE(frameUntil([&] { return !s.loading->activeSelf() && s.board->count == 3; }));
    ASSERT_EQ(s.rows->childCount(), 3);
    EXPECT_EQ(s.board->backendIds[1], me);
    EXPECT_EQ(s.text(0, kName), "Bob");
    EXPECT_EQ(s.text(1, kName), "Ann0");
    EXPECT_EQ(s.text(1, kScore), "120");
    EXPECT_EQ(s.text(2, kName), "Cy");
    EXPECT_EQ(test::ownMarkOf(*s.rows->child(1))->enabled(), true);
    EXPECT_EQ(test::ownMarkOf(*s.rows->child(0))->enabled(), false);
    // Each player's own choice of country: the login sent it.
    EXPECT_EQ(s.sprite(0, kFlag), h.runtime().assets().sprite("Brazil"));
    EXPECT_EQ(s.sprite(1, kFlag), h.runtime().assets().sprite("Japan"));
    EXPECT_EQ(s.sprite(2, kFlag), h.runtime().assets().sprite(art::kPlaceholderFlag));
    EXPECT_FALSE(s.own->activeSelf()) << "the player is in the list";
    EXPECT_FALSE(h.logContains("Error while logging in/creating account"));

    // Opening again asks afresh and builds the same rows once.
    s.panel->setActive(false);
    h.frame();
    s.panel->setActive(true);
    ASSERT_TRUE(frameUntil([&] { return s.board->count == 3; }));
    EXPECT_EQ(test::liveChildren(*s.rows), 3);
}

INSTANTIATE_TEST_SUITE_P(Both, LeaderboardFlow, ::testing::Values(Board::Embedded, Board::Server),
                         [](const auto& info) {
                             return info.param == Board::Server ? "Server" : "Embedded";
                         });

// The panel asks one question a row: a player who opens it ten times in a row, at the server's
// own rate limits, gets every row's flag every time and never a 429.
class LeaderboardFlowAtServerLimits : public LeaderboardFlow {};

TEST_P(LeaderboardFlowAtServerLimits, TenOpeningsInARowAreAllAnswered) {
    ASSERT_GT(server->port(), 0) << server->log();
    h.runtime().prefs().writeInt(keys::kPlayerScore, 5);
    for (int i = 0; i < 50; ++i)
        otherPlayer("device-other-" + std::to_string(100 + i), "P" + std::to_string(i), 100 + i, "BR");
    test::LeaderboardScene s = test::buildLeaderboardScene(h.runtime());
    h.frame();
    for (int opening = 0; opening < 10; ++opening) {
        SCOPED_TRACE(opening);
        s.panel->setActive(true);
        ASSERT_TRUE(frameUntil([&] { return s.board->count == 50 && !s.loading->activeSelf(); }))
            << "count " << s.board->count;
        EXPECT_EQ(s.sprite(49, kFlag), h.runtime().assets().sprite("Brazil")) << "the last row's flag came";
        s.panel->setActive(false);
        h.frame();
    }
    EXPECT_FALSE(h.logContains("Error while logging in/creating account"));
    EXPECT_EQ(server->log().find(" 429 "), std::string::npos) << server->log();
}

INSTANTIATE_TEST_SUITE_P(Server, LeaderboardFlowAtServerLimits, ::testing::Values(Board::ServerAtItsLimits),
                         [](const auto&) { return "ServerAtItsLimits"; });

// No server to reach: the panel does not hang on its loading screen.
TEST(LeaderboardFlowOffline, AServerThatIsGoneLeavesAUsablePanel) {
    test::Harness h{test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); },
                                         .onlineServer = "http://127.0.0.1:9"}};
    test::LeaderboardScene s = test::buildLeaderboardScene(h.runtime());
    h.frame();
    s.panel->setActive(true);
    for (int i = 0; i < 2000 && s.loading->activeSelf(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_TRUE(s.message->object().activeSelf());
    EXPECT_TRUE(h.logContains("Error while logging in/creating account"));
    EXPECT_TRUE(h.logContains("503 Unavailable: no answer from http://127.0.0.1:9"));
}

}  // namespace
}  // namespace spin

namespace spin {
namespace {

TEST(LeaderboardServerLabel, NamesTheBoardInUse) {
    for (const std::string server : {"", "http://127.0.0.1:9"}) {
        test::Harness h{test::HarnessOptions{.onlineServer = server}};
        SceneObject* o = h.create("Server");
        Text* text = o->add<Text>();
        o->add<LeaderboardServerLabel>();
        h.frame();
        if (server.empty()) {
            ASSERT_TRUE(o->get<TextTranslator>());
            EXPECT_EQ(o->get<TextTranslator>()->key, "settings.leaderboardOnDevice");
        } else {
            EXPECT_EQ(text->text(), server);
        }
    }
}

}  // namespace
}  // namespace spin
