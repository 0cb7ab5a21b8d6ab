#pragma once
// Token buckets by key (a client address, a player): each key may spend `burst` requests at
// once and earns `perSecond` back. LocalRateLimiter counts in this process; RedisRateLimiter
// counts in Redis, for every server of a board at once.
#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace spin::server {

struct RateLimit {
    double perSecond = 0;  // 0 or less: no limit
    double burst = 0;
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~RateLimiter() = default;

    // 0 when the request may go ahead; otherwise the whole seconds after which it would.
    virtual int take(std::string_view key, Clock::time_point now) = 0;
};

// Buckets that have filled up again are forgotten, so memory follows the number of keys
// active in the last few seconds.
class LocalRateLimiter final : public RateLimiter {
public:
    explicit LocalRateLimiter(RateLimit limit) : limit_(limit) {}
    int take(std::string_view key, Clock::time_point now) override;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kPruneAbove = 4096;  // keys per shard before idle ones go

    void refill(Bucket& bucket, Clock::time_point now) const;

    RateLimit limit_;
    std::array<Shard, kShards> shards_;
};

}  // namespace spin::server
