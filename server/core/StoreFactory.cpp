/*
 * Turns a store setting into an open store. The prefix of the setting picks the backend, and
 * whatever matches neither kind ends in a StoreError.
 */
#include "server/core/StoreFactory.hpp"

#include "server/core/PostgresStore.hpp"
#include "server/core/SqliteStore.hpp"

namespace spin::server {

// "sqlite:data.db" gives "data.db". A bare "sqlite:" gives an empty string, just like another
// scheme, so openStore() rejects it as unknown.
std::string sqlitePath(std::string_view store) {
    constexpr std::string_view kScheme = "sqlite:";
    return store.starts_with(kScheme) ? std::string(store.substr(kScheme.size())) : std::string();
}

std::unique_ptr<Store> openStore(const StoreSettings& settings) {
    std::string path = sqlitePath(settings.store);
    if (!path.empty()) {
        // Refused rather than ignored, so a Redis setting never goes unused without notice.
        if (!settings.redis.empty()) throw StoreError("a Redis rank index works only with PostgreSQL");
        return std::make_unique<SqliteStore>(path, settings.connections);
    }
    if (settings.store.starts_with("postgresql://") || settings.store.starts_with("postgres://")) {
        // Stays null without a Redis setting; the store takes ownership either way.
        std::unique_ptr<RedisRankIndex> index;
        if (!settings.redis.empty())
            index = std::make_unique<RedisRankIndex>(
                RedisSettings{settings.redis, settings.redisKeyPrefix, settings.connections});
        return std::make_unique<PostgresStore>(settings.store, settings.connections, std::move(index),
                                               settings.log, settings.faultPoint);
    }
    throw StoreError("unknown store \"" + settings.store + "\": use sqlite:PATH or postgresql://…");
}

}  // namespace spin::server
