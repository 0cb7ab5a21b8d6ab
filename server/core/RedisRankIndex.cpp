/*
 * Serves ranks and pages from a Redis sorted set, with a hash beside it that finds each player's
 * current member. Reads fetch the marker in the same pipeline as the data and return its
 * generation, which the caller has to compare with PostgreSQL's before using the result. A rebuild
 * fills temporary keys, then one script swaps them in and writes the marker. The rebuild lock
 * stands apart: replace does not check it, so the caller takes it first and gives its token back
 * afterwards.
 */
#include "server/core/RedisRankIndex.hpp"

#include <hiredis.h>
#include <sodium.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace spin::server {

namespace {

using Reply = RedisReply;
using Args = RedisArgs;
using Connection = RedisClient::Connection;

constexpr int kBatch = 1000;
// Redis drops the lock by itself after this minute, so a rebuilder that died cannot block the
// others for good.
constexpr int kLockMillis = 60000;
// Every batch sets this time anew, and kSwapScript lifts it with PERSIST; without that the live
// board would expire too.
constexpr int kTempSeconds = 600;  // a rebuild that dies half-way leaves nothing for long

// KEYS: zset, members, marker. ARGV: player, seq, sort score, member.
constexpr const char* kApplyScript = R"lua(
if redis.call('EXISTS', KEYS[3]) == 0 then return -1 end
local current = redis.call('HGET', KEYS[2], ARGV[1])
if current then
  if tonumber(string.sub(current, 1, 16), 16) >= tonumber(ARGV[2]) then return 0 end
  redis.call('ZREM', KEYS[1], current)
end
redis.call('ZADD', KEYS[1], ARGV[3], ARGV[4])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[4])
return 1
)lua";

// KEYS: zset, members, marker, new zset, new members. ARGV: marker.
constexpr const char* kSwapScript = R"lua(
for i = 1, 2 do
  if redis.call('EXISTS', KEYS[i + 3]) == 1 then
    redis.call('RENAME', KEYS[i + 3], KEYS[i])
    redis.call('PERSIST', KEYS[i])
  else
    redis.call('DEL', KEYS[i])
  end
end
redis.call('SET', KEYS[3], ARGV[1])
return 1
)lua";

// Compares and deletes in one step: a holder whose lease ran out must not delete the lock that
// another process has taken since.
constexpr const char* kUnlockScript = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)lua";

// The zero padding makes text order equal number order, which Redis uses among equal scores:
// unpadded, 16 ("10") would sort before 9 ("9"). Sequence 255 gives "00000000000000ff:" and the
// player id.
std::string member(const RankedPlayer& p) {
    char seq[17];
    std::snprintf(seq, sizeof seq, "%016llx", static_cast<unsigned long long>(p.seq));
    return std::string(seq) + ":" + p.playerId;
}

// Reverses member(): 16 digits, a colon and a 16-character id make 33. A score of "-1200" becomes
// the value 1200.
std::optional<RankedPlayer> fromMember(std::string_view m, std::string_view score) {
    if (m.size() != 33 || m[16] != ':' || !isPlayerId(m.substr(17))) return std::nullopt;
    unsigned long long seq = 0;
    long long negated = 0;
    if (std::from_chars(m.data(), m.data() + 16, seq, 16).ec != std::errc()) return std::nullopt;
    if (std::from_chars(score.data(), score.data() + score.size(), negated).ec != std::errc())
        return std::nullopt;
    return RankedPlayer{std::string(m.substr(17)), static_cast<std::int32_t>(-negated),
                        static_cast<std::int64_t>(seq)};
}

}  // namespace

// The names are built from settings_, not from the moved parameter, so settings_ must stay the
// first member declared. The braces are a Redis Cluster hash tag: they keep the keys of one script
// in one slot.
RedisRankIndex::RedisRankIndex(RedisSettings settings)
    : settings_(std::move(settings)),
      zset_(settings_.keyPrefix + "{PlatformScore}:board"),
      members_(settings_.keyPrefix + "{PlatformScore}:members"),
      marker_(settings_.keyPrefix + "{PlatformScore}:marker"),
      lock_(settings_.keyPrefix + "{PlatformScore}:rebuild"),
      client_(settings_.url, settings_.connections) {
    if (sodium_init() < 0) std::abort();  // only when the system has no randomness at all
}

RedisRankIndex::~RedisRankIndex() = default;

std::string RedisRankIndex::marker(const RedisClient::Connection& c, std::int64_t generation) {
    return std::to_string(generation) + ":" + c.runId;
}

// With run id "ab12", "7:ab12" gives 7, while "7x:ab12" and "7:cd34" give nothing. A missing
// marker arrives as "" and fails for want of a colon.
std::optional<std::int64_t> RedisRankIndex::generationOf(const RedisClient::Connection& c,
                                                         const std::string& marker) {
    std::size_t colon = marker.find(':');
    if (colon == std::string::npos || marker.compare(colon + 1, std::string::npos, c.runId) != 0)
        return std::nullopt;
    std::int64_t generation = 0;
    auto [end, ec] = std::from_chars(marker.data(), marker.data() + colon, generation);
    if (ec != std::errc() || end != marker.data() + colon) return std::nullopt;
    return generation;
}

RedisRankIndex::Page RedisRankIndex::range(std::int64_t start, int count) {
    return client_.with([&](Connection& c) {
        // ZRANGE includes its last position, hence the minus one: start 20 and count 10 ask for 20
        // to 29.
        auto replies = c.pipeline(
            {{"GET", marker_},
             {"ZRANGE", zset_, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"}});
        Page page{generationOf(c, RedisClient::text(*replies[0])), {}};
        const redisReply& list = *replies[1];
        for (std::size_t i = 0; i + 1 < list.elements; i += 2) {
            auto p = fromMember(RedisClient::text(*list.element[i]), RedisClient::text(*list.element[i + 1]));
            if (!p) return Page{};  // not ours: as good as no marker
            page.players.push_back(std::move(*p));
        }
        return page;
    });
}

RedisRankIndex::Rank RedisRankIndex::rank(const RankedPlayer& player) {
    return client_.with([&](Connection& c) {
        // ZRANK looks for the exact member, sequence included, so a player indexed under another
        // write counts as absent: the reply is nil and `rank` stays empty.
        auto replies = c.pipeline({{"GET", marker_}, {"ZRANK", zset_, member(player)}, {"ZCARD", zset_}});
        Rank rank{generationOf(c, RedisClient::text(*replies[0])), std::nullopt, replies[2]->integer};
        if (replies[1]->type == REDIS_REPLY_INTEGER) rank.rank = replies[1]->integer;
        return rank;
    });
}

void RedisRankIndex::apply(const RankedPlayer& player) {
    client_.with([&](Connection& c) {
        // Widened before negating, because the lowest 32-bit value has no 32-bit negative. The
        // script's answer is dropped, as an ignored write is no failure.
        c.command({"EVAL", kApplyScript, "3", zset_, members_, marker_, player.playerId,
                   std::to_string(player.seq), std::to_string(-static_cast<std::int64_t>(player.value)),
                   member(player)});
    });
}

// If a batch throws, the swap never runs and the old board stays. With no players no temporary key
// exists, so the script deletes the old keys and still sets the marker: a valid, empty board.
void RedisRankIndex::replace(std::int64_t generation, const std::vector<RankedPlayer>& players) {
    client_.with([&](Connection& c) {
        // A random suffix keeps two rebuilds that overlap from filling the same temporary keys.
        unsigned char nonce[8];
        randombytes_buf(nonce, sizeof nonce);
        char hex[2 * sizeof nonce + 1];
        sodium_bin2hex(hex, sizeof hex, nonce, sizeof nonce);
        std::string newZset = zset_ + ":new:" + hex, newMembers = members_ + ":new:" + hex;
        for (std::size_t at = 0; at < players.size(); at += kBatch) {
            Args zadd{"ZADD", newZset}, hset{"HSET", newMembers};
            for (std::size_t i = at; i < std::min(players.size(), at + kBatch); ++i) {
                std::string m = member(players[i]);
                zadd.push_back(std::to_string(-static_cast<std::int64_t>(players[i].value)));
                zadd.push_back(m);
                hset.push_back(players[i].playerId);
                hset.push_back(std::move(m));
            }
            c.pipeline({zadd,
                        hset,
                        {"EXPIRE", newZset, std::to_string(kTempSeconds)},
                        {"EXPIRE", newMembers, std::to_string(kTempSeconds)}});
        }
        // The marker takes the run id of the connection that runs the swap, so it names the Redis
        // process that really holds the board.
        c.command(
            {"EVAL", kSwapScript, "5", zset_, members_, marker_, newZset, newMembers, marker(c, generation)});
    });
}

std::optional<std::string> RedisRankIndex::tryLock() {
    return client_.with([&](Connection& c) -> std::optional<std::string> {
        unsigned char nonce[16];
        randombytes_buf(nonce, sizeof nonce);
        char hex[2 * sizeof nonce + 1];
        sodium_bin2hex(hex, sizeof hex, nonce, sizeof nonce);
        // NX makes Redis answer nil when the lock exists; otherwise the random token is stored,
        // and only its holder can unlock.
        Reply r = c.command({"SET", lock_, hex, "NX", "PX", std::to_string(kLockMillis)});
        if (r->type == REDIS_REPLY_NIL) return std::nullopt;
        return std::string(hex);
    });
}

void RedisRankIndex::unlock(const std::string& token) {
    client_.with([&](Connection& c) { c.command({"EVAL", kUnlockScript, "1", lock_, token}); });
}

}  // namespace spin::server
