// Rate limits counted in Redis hold across servers, and hold (per server) while Redis is away.
#include <gtest/gtest.h>

#include "server/core/RedisRateLimiter.hpp"
#include "support/Services.hpp"

namespace spin::server::test {
namespace {

TEST(RedisRateLimits, OneBucketForEveryServer) {
    SPIN_NEED_SERVICES();
    auto redis = std::make_shared<RedisClient>(Services::instance().redisUrl(), 2);
    std::string prefix = Services::instance().freshPrefix() + "rate:";
    // Two servers of one board: a burst of 4 is 4 in all, whichever server is asked.
    RedisRateLimiter first(redis, prefix, {0.01, 4}), second(redis, prefix, {0.01, 4});
    auto now = RateLimiter::Clock::now();
    EXPECT_EQ(first.take("player-a", now), 0);
    EXPECT_EQ(second.take("player-a", now), 0);
    EXPECT_EQ(first.take("player-a", now), 0);
    EXPECT_EQ(second.take("player-a", now), 0);
    EXPECT_GT(first.take("player-a", now), 0) << "the fifth, on either server";
    EXPECT_GT(second.take("player-a", now), 0);
    EXPECT_EQ(second.take("player-b", now), 0) << "another key has a bucket of its own";
    EXPECT_EQ(RedisRateLimiter(redis, prefix, {0, 0}).take("player-a", now), 0) << "rate 0: no limit";
}

TEST(RedisRateLimits, CountInTheServerWhileRedisIsAway) {
    auto gone =
        std::make_shared<RedisClient>("unix:///nonexistent/redis.sock", 1, std::chrono::milliseconds(50));
    std::vector<std::string> log;
    RedisRateLimiter limiter(gone, "spinshot:rate:", {0.01, 2},
                             [&](std::string_view l) { log.emplace_back(l); });
    auto now = RateLimiter::Clock::now();
    EXPECT_EQ(limiter.take("k", now), 0);
    EXPECT_EQ(limiter.take("k", now), 0);
    EXPECT_GT(limiter.take("k", now), 0) << "still limited";
    ASSERT_EQ(log.size(), 1u) << "said once";
    EXPECT_NE(log[0].find("Redis is away"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace spin::server::test
