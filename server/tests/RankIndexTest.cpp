// The in-process board order against the plain sort it stands for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "server/core/RankIndex.hpp"
#include "server/core/SqliteStore.hpp"

namespace spin::server {
namespace {

// Sixteen hexadecimal digits and the closing NUL fill the 17 bytes: id(10) gives
// "000000000000000A". The index leaves out ids that are malformed, so short ones would not do.
std::string id(int n) {
    char text[17];
    std::snprintf(text, sizeof text, "%016X", n);
    return text;
}

// The reference order: higher values first, and among equal values the lower seq, so whoever
// reached a score first stays ahead. Values 50 (seq 1), 70 (seq 2), 50 (seq 3) come out as seq 2,
// 1, 3.
std::vector<RankedPlayer> sorted(std::vector<RankedPlayer> players) {
    std::sort(players.begin(), players.end(), [](const RankedPlayer& a, const RankedPlayer& b) {
        return a.value != b.value ? a.value > b.value : a.seq < b.seq;
    });
    return players;
}

// Random writes of a few hundred players over a narrow range of values (many ties), some of
// them replayed late or twice, as notifications and sweeps may bring them.
TEST(RankIndex, AgreesWithASortOfEachPlayersNewestWrite) {
    // A fixed seed gives the same writes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    RankIndex index;
    std::map<std::string, RankedPlayer> newest;
    std::vector<RankedPlayer> written;
    for (std::int64_t seq = 1; seq <= 5000; ++seq) {
        RankedPlayer p{id(static_cast<int>(random() % 300)), static_cast<std::int32_t>(random() % 40), seq};
        written.push_back(p);
        index.apply(p);
        // seq only grows in this loop, so overwriting leaves each player's newest write.
        newest[p.playerId] = p;
        // About one write in ten is followed by a replay. If it is older than the player's current
        // one, the index must ignore it; if it is the very same, it must not count twice.
        if (random() % 10 == 0) index.apply(written[random() % written.size()]);  // an old one, again
    }
    std::vector<RankedPlayer> board;
    for (auto& [key, p] : newest) board.push_back(p);
    board = sorted(board);
    ASSERT_EQ(index.size(), static_cast<std::int64_t>(board.size()));
    EXPECT_EQ(index.range(0, static_cast<int>(board.size())).players, board);
    // Steps of 37 sample the board from the top down, at most nine windows for 300 players.
    for (std::size_t rank = 0; rank < board.size(); rank += 37) {
        auto window = index.around(board[rank], 5);
        ASSERT_TRUE(window);
        std::int64_t start =
            aroundStart(static_cast<std::int64_t>(rank), static_cast<std::int64_t>(board.size()), 5);
        EXPECT_EQ(window->start, start);
        // Near the end of the board the window may be cut short, so the expected slice is capped
        // at the board's size.
        EXPECT_EQ(window->players,
                  std::vector<RankedPlayer>(board.begin() + start,
                                            board.begin() + std::min<std::int64_t>(start + 5, board.size())));
    }
}

TEST(RankIndex, KnowsOnlyAPlayersCurrentWriteAndPagesPastTheEndAreEmpty) {
    RankIndex index;
    // The malformed id has the highest value, so letting it in would change the positions as well
    // as the size.
    index.replace({{id(1), 50, 1}, {id(2), 70, 2}, {"not-a-player", 99, 3}});
    EXPECT_EQ(index.size(), 2) << "a malformed id is left out";
    EXPECT_FALSE(index.around({id(1), 50, 0}, 1)) << "an older write of the player";
    EXPECT_FALSE(index.around({id(3), 10, 4}, 1)) << "a player it has not seen";
    ASSERT_TRUE(index.around({id(1), 50, 1}, 3));
    EXPECT_EQ(index.around({id(1), 50, 1}, 3)->players.size(), 2u) << "the board is shorter than the window";
    // Two players hold positions 0 and 1, so 2 is the first start past the end. A negative start
    // gives an empty page too.
    EXPECT_TRUE(index.range(2, 10).players.empty());
    EXPECT_TRUE(index.range(-1, 10).players.empty());
}

TEST(SqliteStoreFile, IsTheOwnersAlone) {
    auto folder = std::filesystem::temp_directory_path() / ("spinshot-mode-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // With this mask a file created with the usual 0666 would end up 0644, so finding 0600 shows
    // that the store itself narrows the mode. The mask belongs to the whole process and is put
    // back right after.
    mode_t old = umask(022);
    { SqliteStore store((folder / "board.db").string()); }
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat((folder / "board.db").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace spin::server
