/*
 * Issues and checks signed session tokens with libsodium. issue() joins version, player and expiry
 * with dots and appends the mac() of that text; verify() splits at the last dot, checks the MAC
 * over what precedes it, and reads the fields only then. Both must work on the same bytes, the
 * version included.
 */
#include "server/core/Tokens.hpp"

#include <sodium.h>

#include <charconv>

namespace spin::server {

namespace {

constexpr std::string_view kVersion = "v1";

Error unauthorized(std::string message) { return fail(ErrorCode::Unauthorized, std::move(message)); }

}  // namespace

std::string Tokens::mac(std::string_view signedPart) const {
    unsigned char tag[crypto_auth_BYTES];
    crypto_auth(tag, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
                key_.data());
    // The length macro counts the closing zero that sodium_bin2base64 writes, so the array
    // converts to a string as it is.
    char text[sodium_base64_ENCODED_LEN(crypto_auth_BYTES, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, tag, sizeof tag, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

IssuedToken Tokens::issue(std::string_view playerId, Seconds now) const {
    Seconds expiry = now + lifetime_;
    std::string signedPart = std::string(kVersion) + "." + std::string(playerId) + "." +
                             std::to_string(expiry.time_since_epoch().count());
    return {signedPart + "." + mac(signedPart), expiry};
}

Result<std::string> Tokens::verify(std::string_view token, Seconds now) const {
    if (token.empty()) return unauthorized("a session token is required");
    // URL-safe Base64 has no dot, so in an issued token the last one comes just before the MAC.
    std::size_t lastDot = token.rfind('.');
    if (lastDot == std::string_view::npos) return unauthorized("session token is malformed");
    std::string_view signedPart = token.substr(0, lastDot);
    std::string_view tag = token.substr(lastDot + 1);

    unsigned char given[crypto_auth_BYTES];
    std::size_t givenSize = 0;
    // A shorter tag would leave given partly unset, so its size is checked before
    // crypto_auth_verify reads it. Stray characters after the Base64 make the decoding fail.
    if (sodium_base642bin(given, sizeof given, tag.data(), tag.size(), nullptr, &givenSize, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        givenSize != sizeof given ||
        crypto_auth_verify(given, reinterpret_cast<const unsigned char*>(signedPart.data()),
                           signedPart.size(), key_.data()) != 0) {
        return unauthorized("session token is not valid");
    }
    // Signed by us, so the fields are ours; still parsed with care.
    std::size_t first = signedPart.find('.');
    std::size_t second = signedPart.rfind('.');
    if (first == std::string_view::npos || second == first || signedPart.substr(0, first) != kVersion)
        return unauthorized("session token is malformed");
    // The first and last dots bound the player: "v1.p7.1000" has them at 2 and 5, which gives
    // player p7 and expiry 1000. That token passes at 999 and has expired at 1000.
    std::string_view player = signedPart.substr(first + 1, second - first - 1);
    std::string_view expiryText = signedPart.substr(second + 1);
    long long expiry = 0;
    auto [end, ec] = std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiry);
    if (ec != std::errc() || end != expiryText.data() + expiryText.size() || player.empty())
        return unauthorized("session token is malformed");
    if (now.time_since_epoch().count() >= expiry) return unauthorized("session token has expired");
    return std::string(player);
}

}  // namespace spin::server
