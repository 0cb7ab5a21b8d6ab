#pragma once
// The device the game runs on: its persistent data folder, identifiers, and the outside world.
#include <string>
#include <string_view>

namespace spin {

class Device {
public:
    virtual ~Device() = default;

    // The persistent data folder, without a trailing slash.
    virtual const std::string& dataFolder() const = 0;
    virtual bool fileExists(std::string_view path) const = 0;
    // True when the file is gone afterwards.
    virtual bool deleteFile(std::string_view path) = 0;
    // Opens a web or store address with the desktop's handler. Only http, https, mailto and
    // market addresses are opened; anything else is refused and logged.
    virtual bool openAddress(std::string_view address) = 0;
    virtual const std::string& appIdentifier() const = 0;
    // Stable per installation: made once and kept in the data folder.
    virtual const std::string& deviceIdentifier() const = 0;
};

}  // namespace spin
