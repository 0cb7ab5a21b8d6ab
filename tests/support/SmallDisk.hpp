#pragma once
// A folder on a disk that holds little, for tests of what a full disk does to saved state.
//
//   kind      the disk                                   needs
//   Tmpfs     a tmpfs of 1 MiB of its own, filled up     the right to mount (root)
//             by a file beside the folder
//   TestVfs   SQLite's file layer counts the folder's    nothing; only SQLite's files see
//             files as a tmpfs would, and refuses to     the limit
//             let them grow past the space left
//
// A Tmpfs disk is mounted in a mount namespace that the calling thread moves to for good, so
// that no other process sees it and a crash leaves none behind; one that cannot be mounted
// says why in unavailable(). The TestVfs one is SQLite's default file layer while it exists
// (WrappedVfs.hpp).
#include <memory>
#include <string>

namespace spin::test {

class SmallDisk {
public:
    enum class Kind { Tmpfs, TestVfs };

    explicit SmallDisk(Kind kind);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    std::string unavailable() const { return unavailable_; }
    // The folder on the disk, empty at the start.
    const std::string& folder() const { return folder_; }
    // Fills or frees the disk until exactly `kib` KiB are left. False when it cannot.
    bool leaveFree(int kib);

private:
    class LimitedVfs;

    Kind kind_;
    std::string mount_;  // Tmpfs: the mount point, holding the folder and the filler
    std::string folder_;
    std::string unavailable_;
    bool mounted_ = false;
    std::unique_ptr<LimitedVfs> vfs_;
};

}  // namespace spin::test
