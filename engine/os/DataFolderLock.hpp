#pragma once
// An exclusive lock on the data folder, held for as long as the object lives, so that a
// second copy of the game never works on the first one's saved state.
//
// The lock is the kernel's, on the folder itself: no lock file is written, a copy that dies
// in any way lets go of it at once, and a folder that may only be read can still be locked.
// Not inherited by programs the game starts (an address opened in the browser keeps nothing).
#include <string>

namespace spin {

class DataFolderLock {
public:
    enum class State {
        Held,         // this process has the folder to itself
        InUse,        // another process holds it: another copy of the game is running
        Unavailable,  // no lock can be taken (no such folder, no access); see error()
    };

    // Creates the folder when it is missing, then tries the lock without waiting.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace spin
