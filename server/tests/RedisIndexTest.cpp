// The Redis rank index beside PostgreSQL: found missing or stale, it is rebuilt, and the
// answers stay those of PostgreSQL throughout.
#include <hiredis.h>

#include "support/BoardTest.hpp"

namespace spin::server::test {
namespace {

class RedisIndex : public testing::Test {
protected:
    void SetUp() override {
        SPIN_NEED_SERVICES();
        board_ = std::make_unique<TestBoard>(Backend::PostgresRedis);
        server_ = std::make_unique<TestServer>(*board_);
        std::string url = board_->redisUrl();
        ASSERT_EQ(url.rfind("unix://", 0), 0u) << "the tests reach Redis by its socket";
        // Cuts off the 7 characters of the scheme, which the assertion above has made sure of, and
        // leaves the socket's path.
        redis_ = redisConnectUnix(url.substr(7).c_str());
        // hiredis reports a failed connection either by a null pointer or by err in the context,
        // so both are checked.
        ASSERT_TRUE(redis_ && !redis_->err);
        for (int i = 0; i < 6; ++i) {
            players_.push_back(server_->login("device-index-" + std::to_string(i)));
            server_->setName(players_.back(), "p" + std::to_string(i));
            // Scores run from 10 for p0 to 60 for p5, so the last player leads and p0 comes last.
            server_->setScore(players_.back(), 10 * (i + 1));
        }
        // Taken before a test damages the index, as the answer that must come back after the
        // damage.
        expected_ = standings(server_->top(players_[0], 0, 100));
        ASSERT_EQ(expected_.size(), 6u);
    }
    void TearDown() override {
        // Runs even when SetUp stopped early, so there may be no connection to free.
        if (redis_) redisFree(redis_);
    }

    // Redis Cluster hashes only the part in braces, so the keys of one board share a slot.
    std::string key(const char* name) const { return board_->redisPrefix() + "{PlatformScore}:" + name; }
    // Sends the arguments with their lengths, so they may hold any bytes. The pointers lead into
    // args and are valid for this call only.
    std::string command(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(redis_, static_cast<int>(argv.size()), argv.data(), lens.data()));
        EXPECT_TRUE(reply);
        if (!reply) return "";
        // Integers become decimal text and a nil reply, which has no string, becomes empty. The
        // text is copied here because the reply is freed next.
        std::string out = reply->type == REDIS_REPLY_INTEGER ? std::to_string(reply->integer)
                          : reply->str                       ? std::string(reply->str, reply->len)
                                                             : "";
        freeReplyObject(reply);
        return out;
    }
    // The sorted set doesn't use the bare player id as its member; this hash maps the id to the
    // member in use.
    std::string memberOf(std::size_t i) { return command({"HGET", key("members"), players_[i].playerId}); }
    // The board is read first because that read is what repairs a damaged index; looking into
    // Redis before it would show the damage.
    void expectBoardAndIndexRight() {
        EXPECT_EQ(standings(server_->top(players_[0], 0, 100)), expected_);
        EXPECT_EQ(command({"ZCARD", key("board")}), "6");
        // Scores are stored negated, so the ascending order of Redis puts the highest first: p0
        // with 10 is kept as -10 and p5 with 60 as -60.
        for (std::size_t i = 0; i < players_.size(); ++i)
            EXPECT_EQ(command({"ZSCORE", key("board"), memberOf(i)}),
                      std::to_string(-10 * static_cast<int>(i + 1)));
    }

    std::unique_ptr<TestBoard> board_;
    // Declared after board_, so it is destroyed before the board it was built on.
    std::unique_ptr<TestServer> server_;
    redisContext* redis_ = nullptr;
    std::vector<LoginAnswer> players_;
    std::vector<std::string> expected_;
};

TEST_F(RedisIndex, IsFilledAtStartFromPostgres) {
    command({"DEL", key("board"), key("members"), key("marker")});
    // The old server goes before the new one is made, so two servers never run on the board at
    // once here.
    server_.reset();
    server_ = std::make_unique<TestServer>(*board_);
    // Checked before any read of the board, since a read would rebuild the index too and hide a
    // start that left it empty.
    EXPECT_EQ(command({"ZCARD", key("board")}), "6");
    expectBoardAndIndexRight();
}

TEST_F(RedisIndex, LostIndexIsRebuiltOnTheNextRead) {
    command({"DEL", key("board"), key("members"), key("marker")});
    expectBoardAndIndexRight();
}

TEST_F(RedisIndex, StaleEntryIsFoundAndRebuilt) {
    // ZADD on a known member replaces its score, so the index still has six entries and its
    // marker; only the wrong value gives it away.
    command({"ZADD", key("board"), "-1000", memberOf(0)});  // p0 would lead with 1000
    expectBoardAndIndexRight();
}

TEST_F(RedisIndex, MissingMemberIsFoundByTheAroundRead) {
    command({"ZREM", key("board"), memberOf(2)});
    // p2 has 30 and stands behind 60, 50 and 40, hence position 3, although Redis no longer holds
    // its entry.
    auto around = server_->around(players_[0], players_[2].playerId, 1);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].position, 3);
    expectBoardAndIndexRight();
}

TEST_F(RedisIndex, IndexOfAnotherRedisRunIsStale) {
    // What a restart of Redis from an old snapshot looks like: a marker from another run.
    std::string marker = command({"GET", key("marker")});
    // Keeps the marker's part before the colon and changes only the rest, so the run is the one
    // thing that doesn't match.
    command({"SET", key("marker"),
             marker.substr(0, marker.find(':')) + ":0000000000000000000000000000000000000000"});
    // A wrong score as well: if the old index were still used, p1 would lead with 1000 and the
    // comparison would fail.
    command({"ZADD", key("board"), "-1000", memberOf(1)});
    expectBoardAndIndexRight();
    EXPECT_NE(command({"GET", key("marker")}).find(':'), std::string::npos);
}

TEST_F(RedisIndex, WriteThatMissedRedisMakesTheIndexStale) {
    // Another server process, whose Redis link is down, takes a write.
    auto cutOff = board_->openWithRedis("unix:///nonexistent/redis.sock");
    ASSERT_TRUE(cutOff->setScore(players_[0].playerId, 500));
    auto top = server_->top(players_[0], 0, 1);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].playerId, players_[0].playerId);
    EXPECT_EQ(top[0].value, 500);
    // Shows that the index itself was brought up to date, not merely passed over for this one
    // answer.
    EXPECT_EQ(command({"ZSCORE", key("board"), memberOf(0)}), "-500");
}

TEST_F(RedisIndex, ReadsFallBackToPostgresWhileRedisIsUnreachable) {
    auto cutOff = board_->openWithRedis("unix:///nonexistent/redis.sock");
    auto top = cutOff->top(0, 100);
    EXPECT_EQ(standings(top), expected_);
    // p5 leads, so its window of three is pushed down to positions 0 to 2 and stays full.
    auto around = cutOff->around(players_[5].playerId, 3);
    ASSERT_TRUE(around);
    EXPECT_EQ(around->size(), 3u);
}

}  // namespace
}  // namespace spin::server::test
