#include "engine/audio/OggInfo.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace spin {

namespace {

uint64_t little(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// An Ogg page header: "OggS", version, flags, granule (8), serial (4), sequence (4), CRC (4),
// segment count, segment table.
constexpr size_t kPageHeader = 27;

}  // namespace

std::optional<double> readOggSeconds(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < kPageHeader || std::memcmp(data.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return std::nullopt;
    }
    const size_t segments = data[26];
    const size_t packet = kPageHeader + segments;
    // The identification header: type 1, "vorbis", version (4), channels (1), rate (4).
    if (data.size() < packet + 16 || data[packet] != 1 || std::memcmp(&data[packet + 1], "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    const uint64_t serial = little(&data[14], 4);
    const uint64_t rate = little(&data[packet + 12], 4);
    if (rate == 0) {
        error = "the sample rate is 0";
        return std::nullopt;
    }
    // The last page of this stream carries the number of samples in it.
    for (size_t at = data.size() - kPageHeader + 1; at-- > 0;) {
        if (std::memcmp(&data[at], "OggS", 4) != 0 || little(&data[at + 14], 4) != serial) continue;
        const uint64_t granule = little(&data[at + 6], 8);
        if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
        return static_cast<double>(granule) / static_cast<double>(rate);
    }
    error = "no page tells the length";
    return std::nullopt;
}

}  // namespace spin
