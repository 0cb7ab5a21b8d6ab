// LeaderboardManager against a backend that answers only when the test says so: the login
// and what it submits, the list, the player's own row, the flag chain, the loading screen,
// and answers that come late, out of order, or for an opening of the panel that is over.
#include <gtest/gtest.h>

#include "game/localisation/TextTranslator.hpp"
#include "game/online/LeaderboardText.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/ui/StyledText.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/LeaderboardFixture.hpp"
#include "tests/support/ScriptedBackend.hpp"

namespace spin {
namespace {

using test::ScriptedBackend;

// These are child positions inside a row, used for the rows of the list and for the player's own
// row alike, so a change in the order of a row's children must be made here too.
constexpr int kRankPicture = 0, kRankNumber = 1, kFlag = 2, kName = 3, kScore = 4;

// The id is i + 1 as sixteen upper-case hex digits: playerId(7) is "0000000000000008". The buffer
// needs its seventeenth byte for the terminating null. Adding one keeps position 0 from getting an
// id of all zeros.
std::string playerId(int i) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016X", i + 1);
    return buf;
}

// Positions count from zero, as the requests do, while the panel shows them from one. The name and
// the id both follow from the position, so a row can be checked knowing nothing but its index.
LeaderboardEntry entry(int position, std::int32_t value = 100) {
    return {position, "Player " + std::to_string(position), playerId(position), value};
}

// Scores fall by one from 1000 in list order, so the row at index 6 has 994. They depend on the
// index and not on `from`.
LeaderboardResult board(int count, int from = 0) {
    LeaderboardResult r;
    for (int i = 0; i < count; ++i) r.entries.push_back(entry(from + i, 1000 - i));
    return r;
}

// An empty country gives a profile with no location at all, which is a different case from a
// location holding an unknown code.
PlayerProfileResult profileIn(const std::string& country) {
    PlayerProfileResult r;
    if (!country.empty()) r.profile.locations.push_back({country});
    return r;
}

const std::string kMe = playerId(7);  // at position 7 when the list holds it

// Requests wait in one queue per kind (logins, scores, names, profiles, arounds, boards) until a
// test answers them, and an answered request leaves its queue. `order` records the calls across
// all kinds, so it shows sequence where the queues show what is still waiting. Because requests
// left unanswered stay queued, tests that open the panel more than once clear them or pick one by
// its index.
class Leaderboard : public ::testing::Test {
protected:
    test::Harness h{test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); }}};
    // Not owned: the engine holds the backend, and this pointer is good only as long as the engine
    // keeps it.
    ScriptedBackend* net = nullptr;
    test::LeaderboardScene s;

    void SetUp() override {
        auto backend = std::make_unique<ScriptedBackend>();
        // The pointer has to be taken before the move below, which leaves `backend` empty.
        net = backend.get();
        // The scripted backend goes in before the scene is built and run, because the menu logs in
        // on its first frame and that call must land in these queues.
        h.engine().setOnlineBackend(std::move(backend));
        s = test::buildLeaderboardScene(h.runtime());
        h.frame();
        // The menu's own first-frame login is the menu's test; these start from a quiet line.
        net->logins.clear();
        net->order.clear();
    }

    Preferences& prefs() { return h.runtime().prefs(); }
    Sprite flag(const char* name) { return h.runtime().assets().sprite(name); }
    // flag() takes a C string, so this relies on the constant's characters ending in a null.
    Sprite placeholder() { return flag(art::kPlaceholderFlag.data()); }

    // Opens the panel and lets its login succeed as `me`.
    void openAs(const std::string& me = kMe) {
        s.panel->setActive(true);
        h.frame();
        // No other login may be waiting when this helper is called, or the answer below could go
        // to the wrong one. A failure here leaves only the helper: the calling test still runs on.
        ASSERT_EQ(net->logins.size(), 1u);
        ScriptedBackend::succeed(net->logins, LoginResult{me, false});
    }
    void close() {
        s.panel->setActive(false);
        h.frame();
    }
    // Answers every profile request of the chain, each with `country`.
    void answerChain(const std::string& country = "") {
        while (!net->profiles.empty()) ScriptedBackend::succeed(net->profiles, profileIn(country));
    }
    // An empty result means that no message is on show: a hidden message object gives "" even if
    // its translator still holds an old key.
    std::string messageKey() const {
        auto* t = s.message->object().get<TextTranslator>();
        return t && s.message->object().activeSelf() ? t->key : "";
    }
};

TEST(LeaderboardText, RanksAndScoreCaps) {
    struct Case {
        int position;
        const char* rank;
    };
    // Ranks are the position plus one, with the cap after 999: position 998 is still "999", and
    // position 999, the thousandth place, is the first to read "999+".
    for (Case c :
         {Case{0, "1"}, {3, "4"}, {49, "50"}, {50, "51"}, {998, "999"}, {999, "999+"}, {123456, "999+"}})
        EXPECT_EQ(leaderboardText::rank(c.position), c.rank) << c.position;
    struct Score {
        std::int32_t value;
        const char* list;
        const char* own;
    };
    // In the list a score keeps its digits up to 9999, and 10000 is the first to become "9999+".
    // The largest 32-bit value checks that the cap holds at the end of the range.
    for (Score c : {Score{0, "0", "0"},
                    {999, "999", "999"},
                    {1000, "1000", "999+"},
                    {9999, "9999", "999+"},
                    {10000, "9999+", "999+"},
                    {2147483647, "9999+", "999+"}})
        EXPECT_EQ(leaderboardText::listScore(c.value), c.list) << c.value;
}

TEST_F(Leaderboard, MenuLoginSubmitsScoreAndNameThenAsksForTheOwnProfile) {
    prefs().writeText(keys::kPlayerName, "Player1337");
    s.board->SimpleLogin();
    ASSERT_EQ(net->logins.size(), 1u);
    const LoginWithCustomIdRequest login = net->logins.front().request;
    EXPECT_EQ(login.customId, h.runtime().device().deviceIdentifier());
    EXPECT_TRUE(login.createAccount);
    // Nothing is stored under the country key yet, so the login sends an empty code.
    // ProfileCountryFillsOnlyAnEmptyChoice covers the login after a country has been stored.
    EXPECT_EQ(login.countryCode, "");
    // No frame runs between this answer and the checks, so the score, the name and the profile
    // request must all be issued while the login's answer is being handled.
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, true});

    EXPECT_EQ(s.board->playerBackendID, kMe);
    EXPECT_EQ(net->order, (std::vector<std::string>{"login", "score", "name", "profile " + kMe}));
    // A first run has no score yet: 0 is sent.
    ASSERT_EQ(net->scores.front().request.statistics.size(), 1u);
    const StatisticUpdate score = net->scores.front().request.statistics.front();
    EXPECT_EQ(score.statisticName, "PlatformScore");
    EXPECT_EQ(score.value, 0);
    // The version is an absent optional, not a zero.
    EXPECT_FALSE(score.version);
    EXPECT_EQ(net->names.front().request.displayName, "Player1337");
    const ProfileViewConstraints& view = net->profiles.front().request.constraints;
    EXPECT_TRUE(view.showCreated && view.showDisplayName && view.showLastLogin && view.showAvatarUrl &&
                view.showLocations);

    ScriptedBackend::succeed(net->scores, UpdatePlayerStatisticsResult{});
    EXPECT_TRUE(h.logContains("Successfull leaderboard sent"));

    // A rename logs in again and sends both again.
    prefs().writeInt(keys::kPlayerScore, 35);
    prefs().writeText(keys::kPlayerName, "Ann0");
    s.board->SimpleLogin();
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    EXPECT_EQ(net->scores.back().request.statistics.front().value, 35);
    // The first login's name request was not answered and still waits at the front with
    // "Player1337", so the new name has to be read from the back.
    EXPECT_EQ(net->names.back().request.displayName, "Ann0");
}

TEST_F(Leaderboard, EveryFailureLogsTheFixedLineAndTheReport) {
    s.board->SimpleLogin();
    ScriptedBackend::fail(net->logins, 503);
    // The score, name and profile calls hang on a successful login, which is why a second login
    // has to succeed before their own failures can be tried.
    EXPECT_TRUE(net->scores.empty()) << "a failed login submits nothing";
    s.board->SimpleLogin();
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    ScriptedBackend::fail(net->scores, 400);
    ScriptedBackend::fail(net->names, 401);
    ScriptedBackend::fail(net->profiles, 404);
    std::vector<std::string> lines;
    for (const std::string& l : h.log())
        if (l.find("Error while logging in/creating account") != std::string::npos ||
            l.find("scripted") != std::string::npos)
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 8u);
    const char* reports[] = {"503 scripted failure", "400 scripted failure", "401 scripted failure",
                             "404 scripted failure"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(lines[2 * i].find("Error while logging in/creating account"), std::string::npos) << i;
        EXPECT_NE(lines[2 * i + 1].find(reports[i]), std::string::npos) << lines[2 * i + 1];
    }
}

TEST_F(Leaderboard, OpeningLogsInAgainAndAsksForOwnRankOwnProfileAndTheList) {
    s.board->SimpleLogin();
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    // Only the record of the order is cleared. The menu login's score, name and profile requests
    // still wait in their queues, but they must not show up in the sequence compared below.
    net->order.clear();
    openAs();
    EXPECT_TRUE(s.loading->activeSelf());
    EXPECT_EQ(net->order, (std::vector<std::string>{"login", "around", "profile " + kMe, "board"}));
    EXPECT_EQ(net->arounds.front().request.playerId, kMe);
    // One result is enough, since the player's own entry is all that the own row needs. The list
    // is a separate request for the first 50 positions.
    EXPECT_EQ(net->arounds.front().request.maxResultsCount, 1);
    EXPECT_EQ(net->arounds.front().request.statisticName, "PlatformScore");
    EXPECT_EQ(net->boards.front().request.startPosition, 0);
    EXPECT_EQ(net->boards.front().request.maxResultsCount, 50);
}

TEST_F(Leaderboard, FiftyRowsShowRanksPicturesScoresAndMarkOnlyTheOwnRow) {
    openAs();
    LeaderboardResult fifty = board(50);
    // These two scores sit on either side of the list's cap, in rows 4 and 5. The other rows keep
    // the scores from board().
    fifty.entries[4].statValue = 9999;
    fifty.entries[5].statValue = 10000;
    ScriptedBackend::succeed(net->boards, fifty);
    ASSERT_EQ(s.rows->childCount(), 50);
    EXPECT_EQ(s.board->backendIds.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // The first three places show a medal picture in place of a number, and exactly one of the
        // two cells is active in a row. The first number to appear is therefore "4", at index 3.
        const bool picture = i < 3;
        EXPECT_EQ(s.cell(i, kRankPicture)->activeSelf(), picture);
        EXPECT_EQ(s.cell(i, kRankNumber)->activeSelf(), !picture);
        if (!picture) {
            EXPECT_EQ(s.text(i, kRankNumber), std::to_string(i + 1));
        }
        EXPECT_EQ(s.text(i, kName), "Player " + std::to_string(i));
        EXPECT_EQ(s.board->backendIds[static_cast<size_t>(i)], playerId(i));
        // The own row is found by player id and not by name or score. With these ids that is index
        // 7 alone.
        const bool mine = playerId(i) == kMe;
        EXPECT_EQ(test::ownMarkOf(*s.rows->child(i))->enabled(), mine);
    }
    EXPECT_EQ(s.sprite(0, kRankPicture), flag("rank1Img"));
    EXPECT_EQ(s.sprite(1, kRankPicture), flag("rank2Img"));
    EXPECT_EQ(s.sprite(2, kRankPicture), flag("rank3Img"));
    EXPECT_EQ(s.text(4, kScore), "9999");
    EXPECT_EQ(s.text(5, kScore), "9999+");
    EXPECT_EQ(s.text(6, kScore), std::to_string(1000 - 6));
}

TEST_F(Leaderboard, TheOwnRowShowsOnlyBelowTheList) {
    struct Case {
        int position;
        std::int32_t value;
        bool shown;
        const char* rank;
        const char* score;
    };
    // The list covers positions 0 to 49, so 49 is the last place that needs no own row and 50 the
    // first that does. The own row caps its score at 999, far below the list's 9999: 1000 reads
    // "999+" here. The list request is left unanswered, so the position alone decides whether the
    // row is shown.
    for (Case c : {Case{49, 500, false, "", ""},
                   {50, 999, true, "51", "999"},
                   {998, 1000, true, "999", "999+"},
                   {999, 12, true, "999+", "12"}}) {
        SCOPED_TRACE(c.position);
        openAs();
        LeaderboardResult own;
        own.entries.push_back({c.position, "Me", kMe, c.value});
        ScriptedBackend::succeed(net->arounds, own);
        EXPECT_EQ(s.own->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(s.own->child(kRankNumber)->get<Text>()->text(), c.rank);
            EXPECT_EQ(s.own->child(kName)->get<Text>()->text(), "Me");
            EXPECT_EQ(s.own->child(kScore)->get<Text>()->text(), c.score);
        }
        close();
        EXPECT_FALSE(s.own->activeSelf()) << "closing hides the own row";
        // The profile and list requests of this opening were not answered. Clearing them keeps the
        // next case from starting with leftovers; the rank request has already left its queue.
        net->profiles.clear();
        net->boards.clear();
    }
    // A player without a score has no entry around itself: no own row.
    openAs();
    // The answer counts as a success but holds no entry, so the handler must not take a first
    // entry for granted.
    ScriptedBackend::succeed(net->arounds, LeaderboardResult{});
    EXPECT_FALSE(s.own->activeSelf());
}

TEST_F(Leaderboard, TheLoadingScreenGoesWithTheLastButOneFlag) {
    struct Case {
        int rows;
        int answersBeforeHidden;
    };
    // The screen goes after rows - 1 answers, but not before the first: ten rows need nine and two
    // rows need one. A single row also needs one, because zero answers would hide the screen
    // before any flag had come.
    for (Case c : {Case{1, 1}, {2, 1}, {10, 9}}) {
        SCOPED_TRACE(c.rows);
        openAs();
        net->profiles.clear();  // the own profile's request
        ScriptedBackend::succeed(net->boards, board(c.rows));
        for (int i = 0; i < c.answersBeforeHidden; ++i) {
            EXPECT_TRUE(s.loading->activeSelf()) << "after " << i << " answers";
            // The chain asks for row i + 1 only once row i has been answered, so the queue never
            // holds more than one of its requests and the flags arrive in row order.
            ASSERT_EQ(net->profiles.size(), 1u) << "one profile request at a time";
            EXPECT_EQ(net->profiles.front().request.playerId, playerId(i));
            ScriptedBackend::succeed(net->profiles, profileIn("FR"));
        }
        EXPECT_FALSE(s.loading->activeSelf());
        // The last flag may come after the screen has gone; it is still set.
        answerChain("FR");
        for (int i = 0; i < c.rows; ++i) EXPECT_EQ(s.sprite(i, kFlag), flag("France")) << i;
        // The count goes on past the point where the screen was hidden and ends at the number of
        // rows.
        EXPECT_EQ(s.board->count, c.rows);
        close();
        EXPECT_EQ(test::liveChildren(*s.rows), 0) << "closing removes the rows";
        // The rank request of this opening went unanswered and would otherwise still be waiting in
        // the next case.
        net->arounds.clear();
        net->profiles.clear();
    }
}

TEST_F(Leaderboard, UnknownCountriesAndLocationlessProfilesKeepThePlaceholderAndTheChainGoesOn) {
    openAs();
    ScriptedBackend::succeed(net->boards, board(5));
    net->profiles.erase(net->profiles.begin());  // the own profile, asked for before the list
    // "XX" is no known country, "" makes a profile without a location, and " US" shows that codes
    // are matched exactly, without trimming. "BA" comes last to prove that the three misses before
    // it did not stop the chain.
    for (const char* code : {"US", "XX", "", " US", "BA"})
        ScriptedBackend::succeed(net->profiles, profileIn(code));
    EXPECT_EQ(s.sprite(0, kFlag), flag("United States"));
    EXPECT_EQ(s.sprite(1, kFlag), placeholder());
    EXPECT_EQ(s.sprite(2, kFlag), placeholder());
    EXPECT_EQ(s.sprite(3, kFlag), placeholder());
    // The sprite's name has a line break inside it, so a lookup by this country's name must keep
    // the break.
    EXPECT_EQ(s.sprite(4, kFlag), flag("Bosnia and\nHerzegovina"));
    EXPECT_FALSE(s.loading->activeSelf());
}

TEST_F(Leaderboard, AnswersInAnyOrderBuildTheSamePanel) {
    openAs();
    LeaderboardResult own;
    // Position 70 lies below the fifty listed places, so the own row is expected to show.
    own.entries.push_back({70, "Me", kMe, 3});
    // The list first, then the own profile and the own rank, with the chain in between.
    ScriptedBackend::succeed(net->boards, board(3));
    // Two profile requests wait at this point, the own one at index 0 and row 0's at index 1.
    // Answering row 0 first queues row 1's request behind the own one, which is still at index 0
    // for the next line.
    ScriptedBackend::succeed(net->profiles, profileIn("JP"), 1);  // row 0's, asked after the own one
    ScriptedBackend::succeed(net->profiles, profileIn("DE"), 0);  // the own profile
    ScriptedBackend::succeed(net->arounds, own);
    answerChain("JP");
    EXPECT_EQ(s.rows->childCount(), 3);
    EXPECT_TRUE(s.own->activeSelf());
    // The own profile was answered while the own row was still hidden, so its flag has to last
    // until the rank arrives and the row appears.
    EXPECT_EQ(s.own->child(kFlag)->get<Image>()->sprite, flag("Germany"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.sprite(i, kFlag), flag("Japan"));
    EXPECT_FALSE(s.loading->activeSelf());
}

TEST_F(Leaderboard, AnswersOfAnEarlierOpeningAreDropped) {
    openAs();  // the first opening asks for the rank, the own profile and the list
    close();
    // Answers that arrive while the panel is closed add nothing to it.
    LeaderboardResult own;
    own.entries.push_back({80, "Me", kMe, 3});
    ScriptedBackend::succeed(net->arounds, own);
    ScriptedBackend::succeed(net->boards, board(4));
    EXPECT_EQ(s.rows->childCount(), 0);
    EXPECT_FALSE(s.own->activeSelf());

    // Open again; the first opening's login, had it been slow, is answered after it.
    s.panel->setActive(true);
    h.frame();
    close();
    s.panel->setActive(true);
    h.frame();
    // One login is left from the opening just closed and one belongs to the current opening. The
    // index passed below chooses between them, the newer one first.
    ASSERT_EQ(net->logins.size(), 2u);
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false}, 1);  // the current opening's
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false}, 0);  // the closed one's: nothing
    // A second list request here would mean that the closed opening's login had still been acted
    // on.
    EXPECT_EQ(net->boards.size(), 1u);
    ScriptedBackend::succeed(net->boards, board(2));
    EXPECT_EQ(s.rows->childCount(), 2);
    EXPECT_EQ(s.board->backendIds.size(), 2u);
    answerChain("FR");
    EXPECT_FALSE(s.loading->activeSelf());

    // A chain that was on its way when the panel closed does not reach the next opening.
    close();
    openAs();
    net->profiles.clear();
    ScriptedBackend::succeed(net->boards, board(3));
    // The own profile was cleared above, so this one request is row 0's, the first link of the
    // chain.
    ASSERT_EQ(net->profiles.size(), 1u);
    close();
    openAs();
    // The queue now holds the old chain's request at index 0 and the new opening's own profile at
    // index 1. The late answer must neither raise the count nor ask for the old row 1.
    ScriptedBackend::succeed(net->profiles, profileIn("FR"), 0);  // row 0's of the closed opening
    EXPECT_EQ(s.board->count, 0);
    EXPECT_EQ(net->profiles.size(), 1u) << "only the own profile waits; the old chain asked for nothing";
    ScriptedBackend::succeed(net->boards, board(3));
    EXPECT_EQ(test::liveChildren(*s.rows), 3);
    // The "FR" answer belonged to the closed opening, so row 0 of the new list must not have
    // picked it up.
    EXPECT_EQ(s.sprite(0, kFlag), placeholder());
}

// What an opening asks for belongs to it: the backend drops its calls still waiting when the
// panel closes, and lets none of them wait behind the menu's login. The menu's calls, and the
// own profile whose answer serves any opening, belong to none.
TEST_F(Leaderboard, AnOpeningsCallsAreCalledOffWhenThePanelCloses) {
    s.board->SimpleLogin();
    ASSERT_EQ(net->logins.size(), 1u);
    EXPECT_EQ(net->logins[0].scope.id(), nullptr) << "the menu's login is no opening's";

    s.panel->setActive(true);
    h.frame();
    // Both logins wait side by side: the panel's own login is sent even though the menu's has no
    // answer yet.
    ASSERT_EQ(net->logins.size(), 2u);
    // A copy, because the request leaves the queue when it is answered below. The copy still tells
    // whether the opening is over, as the check after close() needs.
    const CallScope opening = net->logins[1].scope;
    EXPECT_NE(opening.id(), nullptr);
    EXPECT_FALSE(opening.closed());
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false}, 1);
    ASSERT_EQ(net->arounds.size(), 1u);
    ASSERT_EQ(net->boards.size(), 1u);
    ASSERT_EQ(net->profiles.size(), 1u);
    EXPECT_EQ(net->arounds[0].scope.id(), opening.id());
    EXPECT_EQ(net->boards[0].scope.id(), opening.id());
    EXPECT_EQ(net->profiles[0].scope.id(), nullptr) << "the own profile serves any opening";
    ScriptedBackend::succeed(net->boards, board(3));
    ASSERT_EQ(net->profiles.size(), 2u);
    EXPECT_EQ(net->profiles[1].scope.id(), opening.id()) << "the flag chain is the opening's";

    close();
    EXPECT_TRUE(opening.closed());
    s.panel->setActive(true);
    h.frame();
    // Two again: the menu's login, still unanswered at index 0, and the new opening's at index 1.
    // The earlier opening's login left the queue when it was answered.
    ASSERT_EQ(net->logins.size(), 2u);
    EXPECT_NE(net->logins[1].scope.id(), opening.id()) << "each opening has its own";
    EXPECT_FALSE(net->logins[1].scope.closed());
}

TEST_F(Leaderboard, AnEmptyBoardSaysSoAndStartsNoChain) {
    openAs();
    // With the own profile's request out of the way, an empty queue after the list arrives proves
    // that no flag was asked for.
    net->profiles.clear();
    ScriptedBackend::succeed(net->boards, LeaderboardResult{});
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(messageKey(), "leaderboard.noScores");
    EXPECT_TRUE(net->profiles.empty());
    close();
    openAs();
    EXPECT_EQ(messageKey(), "") << "a new opening starts without the old message";
}

TEST_F(Leaderboard, AFailedLoginOrListEndsTheLoadingScreenAndThePanelStaysUsable) {
    s.panel->setActive(true);
    h.frame();
    ScriptedBackend::fail(net->logins, 503);
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(messageKey(), "leaderboard.unreachable");
    close();

    openAs();
    // The panel shows the same message for a refused list as for an unreachable server; the status
    // code makes no difference to the player.
    ScriptedBackend::fail(net->boards, 429);
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(messageKey(), "leaderboard.unreachable");
    close();

    // A flag that fails ends the chain and the loading screen; the rows stay, no message.
    openAs();
    net->profiles.clear();
    ScriptedBackend::succeed(net->boards, board(4));
    ScriptedBackend::succeed(net->profiles, profileIn("FR"));
    // This fails row 1's request, so rows 2 and 3 are not asked for. Four rows would normally keep
    // the screen up until the third answer, so the failure itself must hide it.
    ScriptedBackend::fail(net->profiles, 503);
    EXPECT_TRUE(net->profiles.empty()) << "the chain ends";
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_EQ(messageKey(), "");
    EXPECT_EQ(s.sprite(0, kFlag), flag("France"));
    EXPECT_EQ(s.sprite(2, kFlag), placeholder());
}

TEST_F(Leaderboard, ProfileCountryFillsOnlyAnEmptyChoice) {
    s.board->SimpleLogin();
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    ScriptedBackend::succeed(net->profiles, profileIn("XX"));
    // The key must stay absent, not be written as empty, so that a later profile with a known
    // country can still fill it.
    EXPECT_FALSE(prefs().exists(keys::kCountryFlag)) << "an unknown country chooses nothing";
    s.board->SimpleLogin();
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    ScriptedBackend::succeed(net->profiles, profileIn("IT"));
    // The country is stored by name, while the backend deals in two-letter codes: "IT" from the
    // profile becomes "Italy" here, and the next login turns it back into "IT".
    EXPECT_EQ(prefs().readText(keys::kCountryFlag), "Italy");
    // The choice has to reach the menu's flag and name as well as the own row's flag without a
    // restart or a new opening of the panel.
    EXPECT_EQ(s.flags->mainCountryFlagImg->sprite, flag("Italy"));
    EXPECT_EQ(s.flags->mainCountryFlagName->text(), "Italy");
    EXPECT_EQ(s.own->child(kFlag)->get<Image>()->sprite, flag("Italy"));

    // The next login tells the backend the chosen country; a profile never replaces it.
    s.board->SimpleLogin();
    EXPECT_EQ(net->logins.front().request.countryCode, "IT");
    ScriptedBackend::succeed(net->logins, LoginResult{kMe, false});
    ScriptedBackend::succeed(net->profiles, profileIn("ES"));
    EXPECT_EQ(prefs().readText(keys::kCountryFlag), "Italy");
}

TEST_F(Leaderboard, NamesShowAsTyped) {
    openAs();
    LeaderboardResult r;
    r.entries.push_back({0, "<b>Bold</b> <color=#ff0000>red", playerId(0), 5});
    ScriptedBackend::succeed(net->boards, r);
    SceneObject* name = s.cell(0, kName);
    // Without a StyledText component on the cell, the tags in a name stay ordinary characters.
    EXPECT_EQ(name->get<StyledText>(), nullptr);
    EXPECT_EQ(name->get<Text>()->text(), "<b>Bold</b> <color=#ff0000>red");
}

TEST_F(Leaderboard, AnswersAfterTheMenuHasGoneAreDroppedButFailuresStillLogged) {
    openAs();
    // This leaves a login waiting that belongs to the menu and to no opening, next to the list
    // request of the open panel. Both are answered after the menu is destroyed.
    s.board->SimpleLogin();
    // From here on the scene's pointers are not read again; the checks use the backend's queues
    // and the log.
    h.runtime().destroy(&s.menu->object());
    h.frame();
    ScriptedBackend::succeed(net->boards, board(3));  // nothing to add rows to, nothing breaks
    // The failure must still be logged although the menu that sent the login no longer exists.
    ScriptedBackend::fail(net->logins, 503);
    EXPECT_TRUE(h.logContains("Error while logging in/creating account"));
}

}  // namespace
}  // namespace spin
