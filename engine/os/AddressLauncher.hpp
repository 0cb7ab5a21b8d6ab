#pragma once
// Hands an address to the system's own handler without waiting for it: the desktop's
// (xdg-open, reaped on a later call so the frame never waits) or, in the browser, a new tab.
#include <sys/types.h>

#include <string>
#include <vector>

namespace spin {

class Log;

class AddressLauncher {
public:
    explicit AddressLauncher(Log& log) : log_(log) {}
    ~AddressLauncher();
    AddressLauncher(const AddressLauncher&) = delete;
    AddressLauncher& operator=(const AddressLauncher&) = delete;

    // `url` has been checked (DesktopDevice::isOpenableAddress). False, logged, when no
    // handler could be started.
    bool launch(const std::string& url);

private:
    void reap();

    Log& log_;
    std::vector<pid_t> launched_;  // handlers not yet reaped
};

}  // namespace spin
