// The board on every store: order, ties, pages, the window around a player, and that a
// restart keeps every accepted write.
#include "support/BoardTest.hpp"

namespace spin::server::test {
namespace {

class ApiBoard : public BoardTest {
protected:
    // Players p0..p(n-1), each logged in, named and given its score, in this order.
    std::vector<LoginAnswer> players(const std::vector<std::int64_t>& scores) {
        // The index in this list is the player's identity in the tests below: p[2] is the account
        // of device-board-2, named p2, with scores[2].
        std::vector<LoginAnswer> list;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            list.push_back(server().login("device-board-" + std::to_string(i)));
            server().setName(list.back(), "p" + std::to_string(i));
            // Scores go in one after another, never in parallel, because a tie is ordered by who
            // reached the value first.
            server().setScore(list.back(), scores[i]);
        }
        return list;
    }
    // Builds one expected row as position:playerId=value, the text that standings() is compared
    // with. Positions count from zero, so at(p, 3, 0, 90) says that p3 leads with 90.
    static std::string at(const std::vector<LoginAnswer>& p, std::size_t i, std::int64_t position,
                          int value) {
        return std::to_string(position) + ":" + p[i].playerId + "=" + std::to_string(value);
    }
};

TEST_P(ApiBoard, OrdersByValueThenByWhoReachedItFirst) {
    // Two ties: p1 and p4 share 70, p0 and p2 share 50. The lower index wrote first in both, so
    // the order is p3, p1, p4, p0, p2.
    auto p = players({50, 70, 50, 90, 70});
    EXPECT_EQ(standings(server().top(p[0], 0, 10)),
              (std::vector<std::string>{at(p, 3, 0, 90), at(p, 1, 1, 70), at(p, 4, 2, 70), at(p, 0, 3, 50),
                                        at(p, 2, 4, 50)}));
    auto entries = server().top(p[0], 0, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].displayName, "p3");

    // The game sends its running total on every start: the same value keeps the place...
    server().setScore(p[1], 70);
    // ...a new value is reached now, behind everyone who already had it.
    server().setScore(p[0], 70);
    // p0 had 50 before p2 did, but its 70 is newer than those of p1 and p4, so it lands at
    // position 3. Had p1's repeated 70 counted as new, p1 would have dropped behind p4.
    auto board = standings(server().top(p[0], 0, 10));
    EXPECT_EQ(board, (std::vector<std::string>{at(p, 3, 0, 90), at(p, 1, 1, 70), at(p, 4, 2, 70),
                                               at(p, 0, 3, 70), at(p, 2, 4, 50)}));
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(standings(server().top(p[0], 0, 10)), board) << "stable order";
}

TEST_P(ApiBoard, PagesStartAtTheirPosition) {
    auto p = players({10, 20, 30, 40, 50});
    // Start is a zero-based position: 1 skips p4 with its 50, and the two rows that follow are
    // still numbered 1 and 2, not renumbered from the page's start.
    EXPECT_EQ(standings(server().top(p[0], 1, 2)),
              (std::vector<std::string>{at(p, 3, 1, 40), at(p, 2, 2, 30)}));
    // Position 4 is the last of five, so a page of 10 is cut to the one row left.
    EXPECT_EQ(standings(server().top(p[0], 4, 10)), (std::vector<std::string>{at(p, 0, 4, 10)}));
    // A start past the end is an empty page and not an error; with five players, 5 is the first
    // such start.
    EXPECT_TRUE(server().top(p[0], 5, 10).empty());
    EXPECT_TRUE(server().top(p[0], 1000000, 100).empty());
}

struct AroundCase {
    const char* name;
    std::size_t player;  // index into the board below, highest score first
    int max;
    std::vector<std::int64_t> positions;
};

TEST_P(ApiBoard, AroundPlayerKeepsItsWindowInsideTheBoard) {
    // Scores 90, 80, ... 10: player i is at position i.
    auto p = players({90, 80, 70, 60, 50, 40, 30, 20, 10});
    // The window is centred, then pushed back inside the board without shrinking. Player 4 with
    // max 4 gets 3 to 6, the odd row going below; player 8 with max 5 would run past the end, so
    // it gets 4 to 8. Only a max above the board's size gives fewer rows.
    const AroundCase cases[] = {
        {"own_rank_only", 4, 1, {4}},
        {"middle", 4, 3, {3, 4, 5}},
        {"middle_even_count", 4, 4, {3, 4, 5, 6}},
        {"at_the_top", 0, 3, {0, 1, 2}},
        {"second_from_top", 1, 5, {0, 1, 2, 3, 4}},
        {"at_the_bottom", 8, 3, {6, 7, 8}},
        {"at_the_bottom_wide", 8, 5, {4, 5, 6, 7, 8}},
        {"wider_than_the_board", 5, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const AroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = server().around(p[0], p[c.player].playerId, c.max);
        std::vector<std::int64_t> positions;
        for (const LeaderboardEntry& e : entries) {
            positions.push_back(e.position);
            // Scores fall with the index, so a position is also an index into p and fixes the
            // value: position 3 is p3 with 90 - 30 = 60.
            EXPECT_EQ(e.playerId, p[static_cast<std::size_t>(e.position)].playerId);
            EXPECT_EQ(e.value, 90 - 10 * e.position);
        }
        // Comparing the whole list also catches missing rows, extra rows and a wrong order, which
        // the checks inside the loop let pass.
        EXPECT_EQ(positions, c.positions);
    }
}

TEST_P(ApiBoard, PlayerWithoutScoreIsNotOnTheBoard) {
    auto p = players({5});
    LoginAnswer fresh = server().login("device-no-score");
    // A known player without a score gives an empty answer; an unknown id is a 404 instead, as the
    // error cases show.
    EXPECT_TRUE(server().around(p[0], fresh.playerId, 1).empty());
    EXPECT_EQ(server().top(p[0], 0, 10).size(), 1u);
    // Zero is a real score, so this write puts the player on the board, at position 1 behind the
    // 5.
    server().setScore(fresh, 0);
    EXPECT_EQ(standings(server().around(p[0], fresh.playerId, 1)),
              (std::vector<std::string>{"1:" + fresh.playerId + "=0"}));
}

TEST_P(ApiBoard, RestartKeepsEveryAcceptedWrite) {
    auto p = players({30, 10, 20, 10});
    // Sent with blanks and a separate accent, so the check after the restart shows that the stored
    // form survived, not the text as sent.
    server().setName(p[1], "  Jose\u0301 ");
    server().setScore(p[3], 40);
    // The order to be kept is p3 with 40, p0 with 30, p2 with 20 and p1 with 10.
    auto before = standings(server().top(p[0], 0, 100));
    // This account has no score and so leaves the board as it was; only its profile can show that
    // the login was kept.
    LoginAnswer late = server().login("device-board-late", "FR");

    restart();
    EXPECT_EQ(standings(server().top(p[0], 0, 100)), before)
        << "a session from before the restart still works";
    EXPECT_EQ(server().profile(p[0], p[1].playerId, "displayName").displayName, "Jos\u00E9");
    LoginAnswer again = server().login("device-board-1");
    EXPECT_EQ(again.playerId, p[1].playerId);
    EXPECT_FALSE(again.newlyCreated);
    auto profile = server().profile(p[0], late.playerId, "locations");
    // Both assertions must stop the test here, since the next line dereferences the optional and
    // reads its first element.
    ASSERT_TRUE(profile.locations);
    ASSERT_EQ(profile.locations->size(), 1u);
    EXPECT_EQ((*profile.locations)[0].countryCode, "FR");
}

TEST_P(ApiBoard, ConcurrentWritersLoseNoScore) {
    constexpr int kWriters = 8, kWrites = 15;
    std::vector<LoginAnswer> p;
    // All logins finish before a thread starts, so the threads only read p and need no lock for
    // it.
    for (int i = 0; i < kWriters; ++i) p.push_back(server().login("device-race-" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest may be
        // references, as the threads are joined before those objects go.
        threads.emplace_back([&, i] {
            for (int v = 1; v <= kWrites; ++v) server().setScore(p[static_cast<std::size_t>(i)], i * 100 + v);
        });
    }
    for (auto& t : threads) t.join();
    auto entries = server().top(p[0], 0, 100);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kWriters));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Writers use ranges that don't overlap, since 15 writes stay below the step of 100. The
        // highest index therefore leads: entry 0 is writer 7 with 715 and entry 7 is writer 0 with
        // 15.
        std::size_t writer = static_cast<std::size_t>(kWriters) - 1 - i;
        EXPECT_EQ(entries[i].playerId, p[writer].playerId);
        EXPECT_EQ(entries[i].value, static_cast<std::int32_t>(writer * 100 + kWrites));
    }
}

SPIN_ON_EVERY_STORE(ApiBoard);

}  // namespace
}  // namespace spin::server::test
