/*
 * Turns a Redis address into pooled hiredis connections and runs batches of commands over them. A
 * connection is logged in, switched to its database and tagged with the server's run_id before the
 * pool gets it. Commands are queued, sent together and answered in order; failed connects, lost
 * replies and error replies all surface as RedisError.
 */
#include "server/core/RedisClient.hpp"

#include <hiredis.h>

#include <charconv>
#include <string_view>

namespace spin::server {

namespace {

[[noreturn]] void raise(std::string_view what) { throw RedisError("redis: " + std::string(what)); }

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
    std::size_t at = u.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view user = u.substr(0, at);
        std::size_t colon = user.find(':');
        // Without a colon the whole part is the password: both app:pw@host and pw@host give pw.
        a.password = std::string(colon == std::string_view::npos ? user : user.substr(colon + 1));
        u = u.substr(at + 1);
    }
    // Brackets keep an IPv6 host's own colons from being read as a port: [::1]:6380 gives host ::1
    // and port 6380.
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

std::unique_ptr<RedisClient::Connection> connect(const Address& a, std::chrono::milliseconds limit) {
    timeval timeout{static_cast<time_t>(limit.count() / 1000),
                    static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    // Owned from here on, so a raise in any later step still frees the context through the
    // destructor.
    auto c = std::make_unique<RedisClient::Connection>();
    c->ctx = a.socket.empty() ? redisConnectWithTimeout(a.host.c_str(), a.port, timeout)
                              : redisConnectUnixWithTimeout(a.socket.c_str(), timeout);
    if (!c->ctx) raise("out of memory");
    if (c->ctx->err) raise(std::string("cannot connect: ") + c->ctx->errstr);
    redisSetTimeout(c->ctx, timeout);
    // A server that requires a password refuses SELECT and INFO until AUTH has succeeded. A new
    // connection starts on database 0, which needs no SELECT.
    if (!a.password.empty()) c->command({"AUTH", a.password});
    if (a.db != 0) c->command({"SELECT", std::to_string(a.db)});
    // Redis picks a new run_id each time it starts, so a changed value reveals a restart or a
    // different server.
    std::string info = RedisClient::text(*c->command({"INFO", "server"}));
    std::size_t at = info.find("run_id:");
    if (at == std::string::npos) raise("INFO has no run_id");
    std::size_t end = info.find_first_of("\r\n", at);
    c->runId = info.substr(at + 7, end - at - 7);
    return c;
}

}  // namespace

void RedisReplyFree::operator()(redisReply* r) const { freeReplyObject(r); }

// The address is parsed once, when the lambda is made, so a malformed one throws from this
// constructor.
RedisClient::RedisClient(const std::string& url, int connections, std::chrono::milliseconds timeout)
    : pool_(connections, [address = parseUrl(url), timeout] { return connect(address, timeout); }) {}

RedisClient::~RedisClient() = default;

RedisClient::Connection::~Connection() {
    if (ctx) redisFree(ctx);
}

std::vector<RedisReply> RedisClient::Connection::pipeline(const std::vector<RedisArgs>& commands) {
    for (const RedisArgs& args : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lens;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        // Only appends to the context's output buffer, which copies the arguments, so argv and
        // lens may go after each round. Explicit lengths let arguments hold spaces and zero bytes.
        if (redisAppendCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK)
            raise(ctx->errstr);
    }
    std::vector<RedisReply> replies;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(ctx, &raw) != REDIS_OK || raw == nullptr)
            raise(ctx->err ? ctx->errstr : "no reply");
        replies.emplace_back(static_cast<redisReply*>(raw));
    }
    // Checked only after every reply has been read: raising earlier would leave replies behind for
    // the connection's next command to take as its own.
    for (const RedisReply& r : replies)
        if (r->type == REDIS_REPLY_ERROR) raise(std::string(r->str, r->len));
    return replies;
}

// Nil, integer and array replies give an empty string.
std::string RedisClient::text(const redisReply& r) {
    return r.type == REDIS_REPLY_STRING || r.type == REDIS_REPLY_STATUS ? std::string(r.str, r.len)
                                                                        : std::string();
}

}  // namespace spin::server
