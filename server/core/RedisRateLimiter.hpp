#pragma once
// Token buckets counted in Redis, so that a limit holds across every server of a board: a
// client spread over three servers by the balancer still gets one bucket. Each take is one
// script run in Redis (one round trip), with Redis's own clock, so servers whose clocks
// differ still agree.
//
// While Redis cannot be reached the buckets are counted in this process instead (looser by
// the number of servers, never off), and Redis is tried again after a pause. The time-out is
// short: a take runs on a thread that carries connections.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/core/RateLimiter.hpp"
#include "server/core/RedisClient.hpp"

namespace spin::server {

class RedisRateLimiter final : public RateLimiter {
public:
    // Keys are `keyPrefix` followed by the bucket's key.
    RedisRateLimiter(std::shared_ptr<RedisClient> redis, std::string keyPrefix, RateLimit limit,
                     std::function<void(std::string_view)> log = {});
    int take(std::string_view key, Clock::time_point now) override;

private:
    std::shared_ptr<RedisClient> redis_;
    std::string prefix_;
    RateLimit limit_;
    LocalRateLimiter fallback_;
    std::function<void(std::string_view)> log_;
    std::atomic<bool> down_{false};
    std::atomic<std::int64_t> retryAt_{0};  // steady milliseconds
};

}  // namespace spin::server
