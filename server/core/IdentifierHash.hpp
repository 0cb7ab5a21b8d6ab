#pragma once
// Custom identifiers (the game's device ids) are stored only as keyed hashes: a stolen
// database does not give them away, and without the key they cannot be tested by guessing.
#include <string>
#include <string_view>

#include "server/core/ServerKeys.hpp"

namespace spin::server {

class IdentifierHash {
public:
    explicit IdentifierHash(const Key& key) : key_(key) {}
    // 64 lower-case hexadecimal digits.
    std::string operator()(std::string_view customId) const;

private:
    Key key_;
};

}  // namespace spin::server
