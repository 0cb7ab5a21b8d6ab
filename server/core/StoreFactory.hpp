#pragma once
// Opens the store that a --store setting names: "sqlite:PATH", or a PostgreSQL connection
// URI ("postgresql://…" or "postgres://…"), optionally with a Redis rank index.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/core/Store.hpp"

namespace spin::server {

struct StoreSettings {
    std::string store;
    std::string redis;  // empty: no rank index (PostgreSQL ranks by itself)
    std::string redisKeyPrefix = "spinshot:";
    int connections = 8;                        // per process, to the database and to Redis
    std::function<void(std::string_view)> log;  // empty: standard error
    std::string faultPoint;                     // for tests of a crash: see PostgresStore
};

// Throws StoreError when the setting is malformed or the store cannot be opened.
std::unique_ptr<Store> openStore(const StoreSettings& settings);

// The SQLite path of a "sqlite:PATH" setting, or "" for any other.
std::string sqlitePath(std::string_view store);

}  // namespace spin::server
