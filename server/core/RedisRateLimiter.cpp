/*
 * Takes a token from a bucket in Redis, or from a local one while Redis is away. down_ and
 * retryAt_ are shared by all threads and decide which bucket a take uses; only a successful Redis
 * call clears down_. A bucket's key expires a second after it would be full again, which loses
 * nothing, as a missing bucket counts as full.
 */
#include "server/core/RedisRateLimiter.hpp"

#include <hiredis.h>

#include <cmath>
#include <cstdio>

#include "server/core/LogText.hpp"

namespace spin::server {

namespace {

// KEYS: the bucket. ARGV: per second, burst. Returns the seconds to wait, 0 to go ahead.
constexpr const char* kTakeScript = R"lua(
local rate, burst = tonumber(ARGV[1]), tonumber(ARGV[2])
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local b = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens, at = tonumber(b[1]) or burst, tonumber(b[2]) or now
tokens = math.min(burst, tokens + math.max(0, now - at) * rate / 1000)
local wait = 0
if tokens >= 1 then tokens = tokens - 1 else wait = math.ceil((1 - tokens) / rate) end
redis.call('HSET', KEYS[1], 'tokens', tostring(tokens), 'at', now)
redis.call('PEXPIRE', KEYS[1], math.ceil(burst / rate * 1000) + 1000)
return wait
)lua";

constexpr std::int64_t kRetryMillis = 5000;

std::int64_t steadyMillis(RateLimiter::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

RedisRateLimiter::RedisRateLimiter(std::shared_ptr<RedisClient> redis, std::string keyPrefix, RateLimit limit,
                                   std::function<void(std::string_view)> log)
    : redis_(std::move(redis)),
      prefix_(std::move(keyPrefix)),
      limit_(limit),
      fallback_(limit),
      log_(std::move(log)) {}

int RedisRateLimiter::take(std::string_view key, Clock::time_point now) {
    // No rate means no limit; this also keeps the script from dividing by zero.
    if (limit_.perSecond <= 0) return 0;
    if (down_ && steadyMillis(now) < retryAt_) return fallback_.take(key, now);
    try {
        long long wait = redis_->with([&](RedisClient::Connection& c) {
            return c
                .command({"EVAL", kTakeScript, "1", prefix_ + std::string(key),
                          std::to_string(limit_.perSecond), std::to_string(limit_.burst)})
                ->integer;
        });
        // The exchange lets just one thread log each change of state, however many takes run at
        // once.
        if (down_.exchange(false) && log_) log_("rate limits: counted in Redis again");
        return static_cast<int>(std::clamp<long long>(wait, 0, 86400));
    } catch (const StoreError& e) {
        // Set before down_, so that a thread seeing down_ newly true also finds the new pause.
        // Each failed retry starts another five seconds.
        retryAt_ = steadyMillis(now) + kRetryMillis;
        if (!down_.exchange(true) && log_)
            log_("rate limits: counted by this server alone, Redis is away: " + logText(e.what()));
        return fallback_.take(key, now);
    }
}

}  // namespace spin::server
