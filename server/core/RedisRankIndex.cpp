/*
 * Keeps the board in Redis as a sorted set, a hash from player to member and a marker, and reads
 * it back as pages and ranks. Operations borrow a pooled connection and send their commands
 * through Connection::pipeline. Reads fetch the marker in the same pipeline as the data, and
 * generationOf decides whether it belongs to this Redis run; comparing the generation is left to
 * the caller. Changes to the live board keys run as Lua scripts, which Redis executes with no
 * other command in between. replace does not check the rebuild lock, so its caller has to take it
 * with tryLock first.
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

using Reply = std::unique_ptr<redisReply, decltype(&freeReplyObject)>;
using Args = std::vector<std::string>;

constexpr int kBatch = 1000;
constexpr int kLockMillis = 60000;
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

// The token is compared and the key deleted in one script: a holder whose lease ran out must not
// delete the lock that another process has taken since.
constexpr const char* kUnlockScript = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)lua";

[[noreturn]] void raise(std::string_view what) { throw IndexError("redis: " + std::string(what)); }

// The fixed width matters: Redis orders members of equal score by their bytes, and only with
// leading zeros does that follow seq. Seq 255 becomes "00000000000000ff:" followed by the player
// id.
std::string member(const RankedPlayer& p) {
    char seq[17];
    std::snprintf(seq, sizeof seq, "%016llx", static_cast<unsigned long long>(p.seq));
    return std::string(seq) + ":" + p.playerId;
}

// Undoes member() and the negation of the score. The length 33 is 16 digits, the colon and 16
// characters of player id; score "-120" gives value 120.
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

struct Address {
    std::string host;
    int port = 6379;
    std::string socket;
    std::string password;
    int db = 0;
};

Address parseUrl(const std::string& url) {
    Address a;
    auto bad = [&] { raise("malformed address \"" + url + "\""); };
    auto number = [&](std::string_view text) {
        int n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size()) bad();
        return n;
    };
    std::string_view u = url;
    if (u.starts_with("unix://")) {
        u.remove_prefix(7);
        std::size_t q = u.find("?db=");
        a.socket = std::string(u.substr(0, q));
        if (q != std::string_view::npos) a.db = number(u.substr(q + 4));
        if (a.socket.empty()) bad();
        return a;
    }
    if (!u.starts_with("redis://")) bad();
    u.remove_prefix(8);
    std::size_t slash = u.find('/');
    if (slash != std::string_view::npos) {
        if (slash + 1 < u.size()) a.db = number(u.substr(slash + 1));
        u = u.substr(0, slash);
    }
    // Searching from the right lets the password itself contain '@'. Without a colon the whole
    // part is the password; with one, what stands before the first colon is dropped.
    std::size_t at = u.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view user = u.substr(0, at);
        std::size_t colon = user.find(':');
        a.password = std::string(colon == std::string_view::npos ? user : user.substr(colon + 1));
        u = u.substr(at + 1);
    }
    // An IPv6 host has colons of its own, so it needs brackets; otherwise the rfind below would
    // take its last group for the port.
    if (u.starts_with("[")) {
        std::size_t close = u.find(']');
        if (close == std::string_view::npos) bad();
        std::string_view rest = u.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') bad();
            a.port = number(rest.substr(1));
        }
        u = u.substr(1, close - 1);
    } else if (std::size_t colon = u.rfind(':'); colon != std::string_view::npos) {
        a.port = number(u.substr(colon + 1));
        u = u.substr(0, colon);
    }
    a.host = std::string(u);
    if (a.host.empty()) bad();
    return a;
}

}  // namespace

struct RedisRankIndex::Connection {
    redisContext* ctx = nullptr;
    std::string runId;

    ~Connection() {
        if (ctx) redisFree(ctx);
    }

    // Sends every command, then reads every reply. Throws on a broken link or an error reply.
    std::vector<Reply> pipeline(const std::vector<Args>& commands) {
        for (const Args& args : commands) {
            std::vector<const char*> argv;
            std::vector<std::size_t> lens;
            for (const std::string& a : args) {
                argv.push_back(a.data());
                lens.push_back(a.size());
            }
            if (redisAppendCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()) !=
                REDIS_OK)
                raise(ctx->errstr);
        }
        std::vector<Reply> replies;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(ctx, &raw) != REDIS_OK || raw == nullptr)
                raise(ctx->err ? ctx->errstr : "no reply");
            replies.emplace_back(static_cast<redisReply*>(raw), &freeReplyObject);
        }
        // Checked only once every reply has been read, so that an error in one command leaves no
        // later reply waiting on the link.
        for (const Reply& r : replies)
            if (r->type == REDIS_REPLY_ERROR) raise(std::string(r->str, r->len));
        return replies;
    }

    Reply command(const Args& args) { return std::move(pipeline({args}).front()); }
};

namespace {

using Connection = RedisRankIndex::Connection;

std::string text(const redisReply& r) {
    return r.type == REDIS_REPLY_STRING || r.type == REDIS_REPLY_STATUS ? std::string(r.str, r.len)
                                                                        : std::string();
}

std::unique_ptr<Connection> connect(const Address& a) {
    timeval timeout{2, 0};
    auto c = std::make_unique<Connection>();
    c->ctx = a.socket.empty() ? redisConnectWithTimeout(a.host.c_str(), a.port, timeout)
                              : redisConnectUnixWithTimeout(a.socket.c_str(), timeout);
    if (!c->ctx) raise("out of memory");
    if (c->ctx->err) raise(std::string("cannot connect: ") + c->ctx->errstr);
    redisSetTimeout(c->ctx, timeout);
    if (!a.password.empty()) c->command({"AUTH", a.password});
    if (a.db != 0) c->command({"SELECT", std::to_string(a.db)});
    // The run id changes whenever Redis restarts. Reading it once per connection is enough, since
    // a restart also breaks the connection and the next one reads the new id.
    std::string info = text(*c->command({"INFO", "server"}));
    std::size_t at = info.find("run_id:");
    if (at == std::string::npos) raise("INFO has no run_id");
    std::size_t end = info.find_first_of("\r\n", at);
    c->runId = info.substr(at + 7, end - at - 7);
    return c;
}

// Runs `body` on a pooled connection; a connection that failed is closed, not reused.
template <class F>
auto withConnection(ConnectionPool<Connection>& pool, F&& body) {
    return pool.use<StoreError>(std::forward<F>(body), [](Connection&) { return true; });
}

}  // namespace

// The braces are a Redis Cluster hash tag: only the text inside picks the slot, so all keys of the
// board, the temporary ones of replace() included, share one slot, as a script over several keys
// requires.
RedisRankIndex::RedisRankIndex(RedisSettings settings)
    : settings_(std::move(settings)),
      zset_(settings_.keyPrefix + "{PlatformScore}:board"),
      members_(settings_.keyPrefix + "{PlatformScore}:members"),
      marker_(settings_.keyPrefix + "{PlatformScore}:marker"),
      lock_(settings_.keyPrefix + "{PlatformScore}:rebuild"),
      pool_(settings_.connections, [address = parseUrl(settings_.url)] { return connect(address); }) {
    if (sodium_init() < 0) std::abort();  // only when the system has no randomness at all
}

RedisRankIndex::~RedisRankIndex() = default;

std::string RedisRankIndex::marker(const Connection& c, std::int64_t generation) {
    return std::to_string(generation) + ":" + c.runId;
}

// nullopt means no usable marker: missing (text() made it empty), written under another run id, or
// with something other than a number before the colon. For run id abc, "7:abc" gives 7 and "7:abd"
// gives nothing.
std::optional<std::int64_t> RedisRankIndex::generationOf(const Connection& c, const std::string& marker) {
    std::size_t colon = marker.find(':');
    if (colon == std::string::npos || marker.compare(colon + 1, std::string::npos, c.runId) != 0)
        return std::nullopt;
    std::int64_t generation = 0;
    auto [end, ec] = std::from_chars(marker.data(), marker.data() + colon, generation);
    if (ec != std::errc() || end != marker.data() + colon) return std::nullopt;
    return generation;
}

RedisRankIndex::Page RedisRankIndex::range(std::int64_t start, int count) {
    return withConnection(pool_, [&](Connection& c) {
        // ZRANGE includes its end: start 20 and count 10 ask for 20 to 29.
        auto replies = c.pipeline(
            {{"GET", marker_},
             {"ZRANGE", zset_, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"}});
        Page page{generationOf(c, text(*replies[0])), {}};
        const redisReply& list = *replies[1];
        for (std::size_t i = 0; i + 1 < list.elements; i += 2) {
            auto p = fromMember(text(*list.element[i]), text(*list.element[i + 1]));
            if (!p) return Page{};  // not ours: as good as no marker
            page.players.push_back(std::move(*p));
        }
        return page;
    });
}

RedisRankIndex::Rank RedisRankIndex::rank(const RankedPlayer& player) {
    return withConnection(pool_, [&](Connection& c) {
        // The member contains seq, so ZRANK finds the player only if the index holds exactly this
        // write; an older or newer one gives nil and leaves rank empty.
        auto replies = c.pipeline({{"GET", marker_}, {"ZRANK", zset_, member(player)}, {"ZCARD", zset_}});
        Rank rank{generationOf(c, text(*replies[0])), std::nullopt, replies[2]->integer};
        if (replies[1]->type == REDIS_REPLY_INTEGER) rank.rank = replies[1]->integer;
        return rank;
    });
}

void RedisRankIndex::apply(const RankedPlayer& player) {
    withConnection(pool_, [&](Connection& c) {
        // The value is widened before negation, as -2147483648 has no positive counterpart in 32
        // bits. The script removes the player's old member first: another seq makes another
        // member, and the player would otherwise stand on the board twice.
        c.command({"EVAL", kApplyScript, "3", zset_, members_, marker_, player.playerId,
                   std::to_string(player.seq), std::to_string(-static_cast<std::int64_t>(player.value)),
                   member(player)});
    });
}

// Fills temporary keys in batches while readers still see the old index, then swaps both in and
// sets the marker in one script. With no players no temporary key exists, and the script deletes
// the old keys instead, leaving an empty board with a valid marker.
void RedisRankIndex::replace(std::int64_t generation, const std::vector<RankedPlayer>& players) {
    withConnection(pool_, [&](Connection& c) {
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
            // Each batch renews the expiry, so the 600 seconds count from the last batch; the swap
            // script lifts it with PERSIST, because RENAME carries it over to the live key.
            c.pipeline({zadd,
                        hset,
                        {"EXPIRE", newZset, std::to_string(kTempSeconds)},
                        {"EXPIRE", newMembers, std::to_string(kTempSeconds)}});
        }
        c.command(
            {"EVAL", kSwapScript, "5", zset_, members_, marker_, newZset, newMembers, marker(c, generation)});
    });
}

std::optional<std::string> RedisRankIndex::tryLock() {
    return withConnection(pool_, [&](Connection& c) -> std::optional<std::string> {
        unsigned char nonce[16];
        randombytes_buf(nonce, sizeof nonce);
        char hex[2 * sizeof nonce + 1];
        sodium_bin2hex(hex, sizeof hex, nonce, sizeof nonce);
        // NX sets the key only if it is absent, and a nil reply means that another process holds
        // it. PX ends the lease after 60000 ms, so a holder that dies blocks rebuilds for a minute
        // at most.
        Reply r = c.command({"SET", lock_, hex, "NX", "PX", std::to_string(kLockMillis)});
        if (r->type == REDIS_REPLY_NIL) return std::nullopt;
        return std::string(hex);
    });
}

void RedisRankIndex::unlock(const std::string& token) {
    withConnection(pool_, [&](Connection& c) { c.command({"EVAL", kUnlockScript, "1", lock_, token}); });
}

}  // namespace spin::server
