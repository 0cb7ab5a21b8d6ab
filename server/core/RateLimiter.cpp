/*
 * Spreads keys over shards, each with its own mutex, and works out a bucket's earned tokens only
 * when it is looked at. A request refills its key's bucket, then either spends a token or turns
 * the shortfall into a wait.
 */
#include "server/core/RateLimiter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace spin::server {

void LocalRateLimiter::refill(Bucket& bucket, Clock::time_point now) const {
    double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    if (elapsed > 0) {
        bucket.tokens = std::min(limit_.burst, bucket.tokens + elapsed * limit_.perSecond);
        bucket.updated = now;
    }
}

int LocalRateLimiter::take(std::string_view key, Clock::time_point now) {
    if (limit_.perSecond <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    // A full bucket behaves like a new one, so dropping it loses nothing.
    if (shard.buckets.size() > kPruneAbove) {
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            refill(it->second, now);
            it = it->second.tokens >= limit_.burst ? shard.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, inserted] = shard.buckets.try_emplace(std::string(key), Bucket{limit_.burst, now});
    Bucket& bucket = it->second;
    refill(bucket, now);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // With 0.25 tokens at 0.5 a second, 0.75 is short, which takes 1.5 seconds and is reported as
    // 2.
    double wait = std::ceil((1 - bucket.tokens) / limit_.perSecond);
    return static_cast<int>(std::clamp(wait, 1.0, 86400.0));  // a day at most, whatever the rate
}

}  // namespace spin::server
