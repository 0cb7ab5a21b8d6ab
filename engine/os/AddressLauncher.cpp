#include "engine/os/AddressLauncher.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/Log.hpp"

extern char** environ;

namespace spin {

AddressLauncher::~AddressLauncher() { reap(); }

void AddressLauncher::reap() {
    std::erase_if(launched_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool AddressLauncher::launch(const std::string& url) {
    // Straight to the desktop's handler, no shell in between, so the address stays one argument.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_.error("cannot start xdg-open for " + url);
        return false;
    }
    // Reaped on a later call, so the frame never waits for the handler.
    launched_.push_back(pid);
    reap();
    return true;
}

}  // namespace spin
