#pragma once
// Session tokens: "v1.PLAYERID.EXPIRY.MAC", where MAC signs the three fields before it with
// the server's token key. A token proves who its holder is until it expires; nothing about it
// is stored, so any process that shares the key file accepts it.
#include <chrono>
#include <string>
#include <string_view>

#include "server/core/Api.hpp"
#include "server/core/Error.hpp"
#include "server/core/ServerKeys.hpp"

namespace spin::server {

struct IssuedToken {
    std::string token;
    Seconds expiry;
};

class Tokens {
public:
    Tokens(const Key& key, std::chrono::seconds lifetime) : key_(key), lifetime_(lifetime) {}

    IssuedToken issue(std::string_view playerId, Seconds now) const;
    // The player the token belongs to, or Unauthorized when it is missing, malformed,
    // signed with another key or expired.
    Result<std::string> verify(std::string_view token, Seconds now) const;

private:
    std::string mac(std::string_view signedPart) const;

    Key key_;
    std::chrono::seconds lifetime_;
};

}  // namespace spin::server
