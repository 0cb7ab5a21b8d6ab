/*
 * Gives the game its data folder, file checks, address opening and a lasting device identifier on
 * a desktop system. The constructor prepares the folder and tightens the identifier file before
 * anything reads it. The identifier itself is read or made on the first request and then kept in
 * memory. Failures are logged and do not stop the game.
 */
#include "engine/os/DesktopDevice.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/os/AddressLauncher.hpp"
#include "engine/os/SecretFile.hpp"
#include "platform/Log.hpp"

namespace spin {

namespace fs = std::filesystem;

// The device identifier is all that the player's login needs: a secret of the data folder.
constexpr const char* kDeviceIdFile = "device-id";

DesktopDevice::DesktopDevice(std::string dataFolder, std::string appIdentifier, Log& log,
                             bool launchAddresses)
    : dataFolder_(std::move(dataFolder)),
      appIdentifier_(std::move(appIdentifier)),
      log_(log),
      launch_(launchAddresses),
      launcher_(std::make_unique<AddressLauncher>(log)) {
    while (dataFolder_.size() > 1 && dataFolder_.back() == '/') dataFolder_.pop_back();
    std::error_code ec;
    fs::create_directories(dataFolder_, ec);
    if (ec) log_.error("cannot create the data folder " + dataFolder_ + ": " + ec.message());
    bool tightened = false;
    const std::string idFile = dataFolder_ + "/" + kDeviceIdFile;
    // A missing file gives neither an error nor `tightened`, so a first run logs nothing here.
    if (const std::string error = tightenSecretFile(idFile, tightened); !error.empty())
        log_.warn("other users may read the device identifier: " + error);
    else if (tightened)
        log_.info(idFile + " was readable by other users; now only its owner may read it");
}

DesktopDevice::~DesktopDevice() = default;

bool DesktopDevice::fileExists(std::string_view path) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool DesktopDevice::deleteFile(std::string_view path) {
    std::error_code ec;
    // Removing a path that does not exist sets no error, so a file already gone counts as deleted.
    fs::remove(fs::path(path), ec);
    if (ec) log_.error("cannot delete " + std::string(path) + ": " + ec.message());
    return !fileExists(path);
}

bool DesktopDevice::isOpenableAddress(std::string_view a) {
    for (std::string_view scheme : {"https://", "http://", "mailto:", "market://"})
        if (a.size() > scheme.size() && a.substr(0, scheme.size()) == scheme) {
            // No control characters or spaces: the address goes to another program as is.
            for (unsigned char ch : a)
                if (std::iscntrl(ch) || ch == ' ') return false;
            return true;
        }
    return false;
}

bool DesktopDevice::openAddress(std::string_view address) {
    const std::string url(address);
    if (!isOpenableAddress(url)) {
        log_.error("refused to open the address \"" + url +
                   "\": only http, https, mailto and market addresses open");
        return false;
    }
    log_.info("open address: " + url);
    // With launching off, an accepted address still reports success, so callers behave as if it
    // had opened.
    if (!launch_) return true;
    return launcher_->launch(url);
}

const std::string& DesktopDevice::deviceIdentifier() const {
    if (!deviceId_.empty()) return deviceId_;
    const fs::path file = fs::path(dataFolder_) / kDeviceIdFile;
    std::ifstream in(file);
    std::string id;
    // Only 32 lower-case hex digits count; a cut-off or edited file is treated as absent and
    // replaced below.
    if (in && std::getline(in, id) && id.size() == 32 &&
        id.find_first_not_of("0123456789abcdef") == std::string::npos) {
        deviceId_ = id;
        return deviceId_;
    }
    std::random_device rd;
    char buf[33];
    // Each round writes 8 digits and a terminator that the next round overwrites; the last starts
    // at 24 and ends at buf[32], hence 33 bytes.
    for (int i = 0; i < 4; ++i) std::snprintf(buf + i * 8, 9, "%08x", static_cast<unsigned>(rd()));
    deviceId_ = buf;
    // If storing fails, the new identifier still serves this run, but a later run will not find
    // it.
    if (const std::string error = writeSecretFile(file.string(), deviceId_ + "\n"); !error.empty())
        log_.error("cannot store the device identifier: " + error);
    return deviceId_;
}

}  // namespace spin
