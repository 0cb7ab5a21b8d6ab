/*
 * Declares the desktop Device, which keeps its folder, identifier and launcher for as long as it
 * lives.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/Device.hpp"

namespace spin {

class AddressLauncher;
class Log;

class DesktopDevice final : public Device {
public:
    // launchAddresses false (headless runs, tests): addresses are logged, not opened.
    DesktopDevice(std::string dataFolder, std::string appIdentifier, Log& log, bool launchAddresses);
    // Defined in the .cpp, where AddressLauncher is complete, as the unique_ptr needs that to
    // delete it.
    ~DesktopDevice() override;

    const std::string& dataFolder() const override { return dataFolder_; }
    bool fileExists(std::string_view path) const override;
    // True when no regular file is left at `path`, even if there was none before.
    bool deleteFile(std::string_view path) override;
    bool openAddress(std::string_view address) override;
    const std::string& appIdentifier() const override { return appIdentifier_; }
    const std::string& deviceIdentifier() const override;

    // The addresses openAddress accepts.
    static bool isOpenableAddress(std::string_view address);

private:
    std::string dataFolder_;
    std::string appIdentifier_;
    Log& log_;
    bool launch_;
    // Empty until the const deviceIdentifier() first fills it.
    mutable std::string deviceId_;
    std::unique_ptr<AddressLauncher> launcher_;
};

}  // namespace spin
