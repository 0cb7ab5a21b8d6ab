#pragma once
// Request bodies sent compressed (Content-Encoding gzip, deflate or br) are inflated here,
// never past a limit: a body of a few bytes may stand for gigabytes.
#include <optional>
#include <string>
#include <string_view>

namespace spin::server {

enum class BodyEncoding { Identity, Gzip, Deflate, Brotli };

// The encoding a Content-Encoding header names; nullopt for one this server does not take.
std::optional<BodyEncoding> bodyEncoding(std::string_view header);

struct DecodedBody {
    enum class Outcome { Ok, TooLarge, Malformed } outcome = Outcome::Ok;
    std::string text;
};

// Stops as soon as the inflated text would pass `maxBytes`.
DecodedBody decodeBody(BodyEncoding encoding, std::string_view body, std::size_t maxBytes);

}  // namespace spin::server
