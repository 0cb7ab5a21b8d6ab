/*
 * Turns an identifier into a keyed BLAKE2b digest with libsodium, written as hexadecimal text;
 * equal identifiers match only under the same key.
 */
#include "server/core/IdentifierHash.hpp"

#include <sodium.h>

namespace spin::server {

std::string IdentifierHash::operator()(std::string_view customId) const {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(customId.data()),
                       customId.size(), key_.data(), key_.size());
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, 2 * sizeof digest);
}

}  // namespace spin::server
