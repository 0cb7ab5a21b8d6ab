#pragma once
// The server's secret: one master key in a file that only the server's user may read, made on
// first start. The keys for identifier hashes and for session tokens are derived from it, so
// every process that shares the file agrees on both.
#include <array>
#include <cstdint>
#include <string>

#include "server/core/Error.hpp"

namespace spin::server {

using Key = std::array<std::uint8_t, 32>;

class ServerKeys {
public:
    // Reads the key file, or creates it (mode 0600) when it does not exist. Refuses a file
    // that others may read or that has the wrong size.
    static Result<ServerKeys> loadOrCreate(const std::string& path);
    static ServerKeys fromMaster(const Key& master);

    ServerKeys(const ServerKeys&) = default;
    ServerKeys& operator=(const ServerKeys&) = default;
    ~ServerKeys();

    const Key& identifierKey() const { return identifier_; }
    const Key& tokenKey() const { return token_; }

private:
    ServerKeys() = default;
    Key identifier_{};
    Key token_{};
};

}  // namespace spin::server
