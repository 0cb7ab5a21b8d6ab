#pragma once
// Connections to one Redis, pooled, for the rank index and the shared rate limits: commands
// sent as argument lists (never as text to be parsed), pipelined, with a time-out on every
// connect and reply. Failures to reach Redis throw RedisError.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/core/ConnectionPool.hpp"
#include "server/core/Store.hpp"

struct redisContext;
struct redisReply;

namespace spin::server {

// A failure of Redis itself, which PostgreSQL (or this process) can stand in for.
class RedisError : public StoreError {
public:
    using StoreError::StoreError;
};

struct RedisReplyFree {
    void operator()(redisReply* r) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyFree>;
using RedisArgs = std::vector<std::string>;

class RedisClient {
public:
    // url: redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:///PATH[?db=N]. Throws RedisError for a
    // malformed address; connects when first used.
    RedisClient(const std::string& url, int connections,
                std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~RedisClient();

    struct Connection {
        redisContext* ctx = nullptr;
        std::string runId;  // of the Redis process: another one after a restart
        ~Connection();
        // Sends every command, then reads every reply. Throws on a broken link or an error reply.
        std::vector<RedisReply> pipeline(const std::vector<RedisArgs>& commands);
        RedisReply command(const RedisArgs& args) { return std::move(pipeline({args}).front()); }
    };

    // Runs `body` on a pooled connection; a connection that failed is closed, not reused.
    template <class F>
    auto with(F&& body) {
        return pool_.use<StoreError>(std::forward<F>(body), [](Connection&) { return true; });
    }

    // The text of a string or status reply; "" for any other.
    static std::string text(const redisReply& r);

private:
    ConnectionPool<Connection> pool_;
};

}  // namespace spin::server
