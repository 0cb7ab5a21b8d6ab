#pragma once
// The length of an Ogg Vorbis file, read from its headers: the sample rate in the Vorbis
// identification header, the sample count in the granule position of the stream's last page.
#include <optional>
#include <string>

namespace spin {

// Seconds of sound in the file; nullopt with the reason when it is no Ogg Vorbis file or is
// cut short.
std::optional<double> readOggSeconds(const std::string& path, std::string& error);

}  // namespace spin
