/*
 * Maps a content encoding header to a known encoding and unpacks a request body accordingly. The
 * compressed forms are decoded in 4096-byte chunks, with the size limit checked after each one, so
 * a small body that expands enormously is stopped early. Success requires a complete stream that
 * uses up the whole input.
 */
#include "server/http/BodyDecoding.hpp"

#include <brotli/decode.h>
#include <zlib.h>

#include <memory>

namespace spin::server {

namespace {

using Outcome = DecodedBody::Outcome;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Ignores case in `a` only, so `b` must be given in lower case.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

// windowBits selects the wrapper zlib expects as well as the window size.
DecodedBody inflateZlib(std::string_view body, std::size_t maxBytes, int windowBits) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return {Outcome::Malformed, {}};
    // Releases zlib's state on every return below.
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    DecodedBody out;
    char chunk[4096];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        int rc = inflate(&z, Z_NO_FLUSH);
        out.text.append(chunk, sizeof chunk - z.avail_out);
        // Checked before the end of the stream, so a last chunk over the limit is refused too. The
        // buffer exceeds maxBytes by at most one chunk.
        if (out.text.size() > maxBytes) return {Outcome::TooLarge, {}};
        // Bytes left after the end make the body malformed, including a second gzip member.
        if (rc == Z_STREAM_END) return z.avail_in == 0 ? out : DecodedBody{Outcome::Malformed, {}};
        // Input used up with room left in the chunk means the stream was cut short. A full chunk
        // only means that more output may be waiting, so the loop goes on.
        if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) return {Outcome::Malformed, {}};
    }
}

DecodedBody inflateBrotli(std::string_view body, std::size_t maxBytes) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return {Outcome::Malformed, {}};
    auto* in = reinterpret_cast<const std::uint8_t*>(body.data());
    std::size_t inLeft = body.size();
    DecodedBody out;
    std::uint8_t chunk[4096];
    for (;;) {
        std::uint8_t* next = chunk;
        std::size_t outLeft = sizeof chunk;
        BrotliDecoderResult rc =
            BrotliDecoderDecompressStream(state.get(), &inLeft, &in, &outLeft, &next, nullptr);
        out.text.append(reinterpret_cast<const char*>(chunk), sizeof chunk - outLeft);
        if (out.text.size() > maxBytes) return {Outcome::TooLarge, {}};
        // As with zlib, leftover input after the end is malformed.
        if (rc == BROTLI_DECODER_RESULT_SUCCESS)
            return inLeft == 0 ? out : DecodedBody{Outcome::Malformed, {}};
        // Anything else is corrupt data or a request for more input, and the whole body was
        // already given.
        if (rc != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return {Outcome::Malformed, {}};
    }
}

}  // namespace

std::optional<BodyEncoding> bodyEncoding(std::string_view header) {
    std::string_view name = trimmed(header);
    if (name.empty() || sameLetters(name, "identity")) return BodyEncoding::Identity;
    if (sameLetters(name, "gzip") || sameLetters(name, "x-gzip")) return BodyEncoding::Gzip;
    if (sameLetters(name, "deflate")) return BodyEncoding::Deflate;
    if (sameLetters(name, "br")) return BodyEncoding::Brotli;
    return std::nullopt;  // also a list of several: nobody needs to stack them on a 4 KB body
}

// A result of exactly maxBytes is accepted; the limit applies to the decoded size.
DecodedBody decodeBody(BodyEncoding encoding, std::string_view body, std::size_t maxBytes) {
    switch (encoding) {
        case BodyEncoding::Identity:
            if (body.size() > maxBytes) return {Outcome::TooLarge, {}};
            return {Outcome::Ok, std::string(body)};
        case BodyEncoding::Gzip:
            // Adding 16 makes zlib expect a gzip header and trailer.
            return inflateZlib(body, maxBytes, 16 + MAX_WBITS);
        case BodyEncoding::Deflate:
            // Plain MAX_WBITS expects the zlib wrapper, so raw deflate data without it is
            // malformed.
            return inflateZlib(body, maxBytes, MAX_WBITS);
        case BodyEncoding::Brotli:
            return inflateBrotli(body, maxBytes);
    }
    // Reached only by a value outside the enumerators.
    return {Outcome::Malformed, {}};
}

}  // namespace spin::server
