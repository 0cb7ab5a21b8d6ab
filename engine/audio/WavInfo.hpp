#pragma once
// Reads what a WAV file says about itself (format, length) without decoding the samples.
// Headless runs use it to know how long a clip plays.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spin {

struct WavInfo {
    int formatTag = 0;  // 1 integer PCM, 3 float, 0xFFFE extensible
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;      // bytes per frame
    uint64_t dataBytes = 0;  // what is really there, not what the header claims
    bool truncated = false;  // the data chunk claims more bytes than the file holds
    uint64_t frames() const { return blockAlign > 0 ? dataBytes / static_cast<uint64_t>(blockAlign) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// nullopt with a reason in `error` when the bytes are not a playable WAV. A file cut short
// inside its sample data still reads, with the length it really has and `truncated` set:
// players play what is there, so that is how long it sounds.
std::optional<WavInfo> parseWavInfo(std::string_view bytes, std::string& error);
std::optional<WavInfo> readWavInfo(const std::string& path, std::string& error);

}  // namespace spin
