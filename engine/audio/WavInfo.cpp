/*
 * Walks the chunks of a RIFF/WAVE container and takes the format and the data length from their
 * headers, leaving the samples unread. The two public functions differ only in the ReadAt they
 * hand to parse: one copies from memory, the other seeks in an open file. The format and data
 * chunks may come in either order, so the values are judged only after the walk. The walk is
 * bounded by the real size of the input; the size field in the RIFF header is not looked at.
 */
#include "engine/audio/WavInfo.hpp"

#include <algorithm>
#include <fstream>
#include <functional>

namespace spin {

namespace {

// Reads `n` bytes at `offset` into `out`; returns how many it got.
using ReadAt = std::function<size_t(uint64_t offset, size_t n, char* out)>;

// Each byte passes through uint8_t first, because a plain char of 0x80 or more may be negative and
// would spill ones into the higher bytes. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t le32(const char* p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}
uint16_t le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

std::optional<WavInfo> parse(uint64_t size, const ReadAt& read, std::string& error) {
    char head[12];
    if (size < 12 || read(0, 12, head) != 12) {
        error = "too short to be a WAV file";
        return std::nullopt;
    }
    if (std::string_view(head, 4) != "RIFF" || std::string_view(head + 8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false, haveData = false;
    uint64_t pos = 12;
    // Every step moves on by at least one chunk header, so a hostile file cannot loop us.
    while (pos + 8 <= size && !(haveFormat && haveData)) {
        char chunk[8];
        if (read(pos, 8, chunk) != 8) break;
        const std::string_view id(chunk, 4);
        const uint64_t claimed = le32(chunk + 4);
        const uint64_t body = pos + 8;
        // The loop condition holds pos + 8 within size, so this subtraction cannot wrap below
        // zero.
        const uint64_t available = size - body;

        if (id == "fmt ") {
            if (claimed < 16 || available < 16) {
                error = "format chunk is too short";
                return std::nullopt;
            }
            char fmt[16];
            if (read(body, 16, fmt) != 16) {
                error = "format chunk is cut short";
                return std::nullopt;
            }
            info.formatTag = le16(fmt);
            info.channels = le16(fmt + 2);
            // The cap keeps the value inside an int; a rate field of all ones would otherwise turn
            // negative.
            info.sampleRate = static_cast<int>(std::min<uint32_t>(le32(fmt + 4), 1u << 30));
            info.blockAlign = le16(fmt + 12);
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (id == "data") {
            // Streaming writers leave the size at 0 or all ones; the file's end is the truth.
            const bool unknown = claimed == 0xFFFFFFFFu || claimed == 0;
            // With 1000 bytes claimed and 600 present this gives 600 and sets truncated; an
            // unknown size is not counted as truncated.
            info.dataBytes = unknown ? available : std::min(claimed, available);
            info.truncated = !unknown && claimed > available;
            haveData = true;
        }
        // A chunk of 5 bytes takes 6, so the next header starts 14 bytes after this one did. The
        // sum is 64-bit and the claimed size 32-bit, so a huge claim lands past the end and stops
        // the loop.
        pos = body + claimed + (claimed & 1);  // chunks are padded to an even length
    }

    if (!haveFormat) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (info.formatTag != 1 && info.formatTag != 3 && info.formatTag != 0xFFFE) {
        error = "unsupported sample format " + std::to_string(info.formatTag);
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > 16 || info.sampleRate < 1000 || info.blockAlign < 1 ||
        info.bitsPerSample < 8 || info.bitsPerSample > 64) {
        error = "implausible format (" + std::to_string(info.channels) + " channels, " +
                std::to_string(info.sampleRate) + " Hz, " + std::to_string(info.bitsPerSample) + " bits)";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    return info;
}

}  // namespace

std::optional<WavInfo> parseWavInfo(std::string_view bytes, std::string& error) {
    return parse(
        bytes.size(),
        [&](uint64_t offset, size_t n, char* out) -> size_t {
            if (offset >= bytes.size()) return 0;
            const size_t got = std::min<uint64_t>(n, bytes.size() - offset);
            std::copy_n(bytes.data() + offset, got, out);
            return got;
        },
        error);
}

std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error) {
    // Opening at the end lets tellg report the file's size.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        error = "cannot open the file";
        return std::nullopt;
    }
    const auto end = f.tellg();
    if (end < 0) {
        error = "cannot read the file";
        return std::nullopt;
    }
    // Only the chunk headers are read: a long music file costs a few seeks, not its size.
    return parse(
        static_cast<uint64_t>(end),
        [&](uint64_t offset, size_t n, char* out) -> size_t {
            // A read that came up short leaves the stream in a failed state, and seekg would then
            // do nothing until it is cleared.
            f.clear();
            f.seekg(static_cast<std::streamoff>(offset));
            f.read(out, static_cast<std::streamsize>(n));
            return static_cast<size_t>(std::max<std::streamsize>(f.gcount(), 0));
        },
        error);
}

}  // namespace spin
