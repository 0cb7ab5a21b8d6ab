/*
 * Gives tests a folder with a set amount of room left, on a real tmpfs or through a counted limit
 * in SQLite's file layer. The constructor sets up one of the two, or leaves the reason in
 * `unavailable_`. leaveFree() then sets the room, by resizing a filler file or by giving
 * LimitedVfs a new total to hold the folder to. The destructor undoes the steps that `mount_` and
 * `mounted_` record.
 */
#include "SmallDisk.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "WrappedVfs.hpp"

namespace spin::test {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPage = 4096;
constexpr const char* kTmpfsOptions = "size=1m,mode=0755";

// Rounds up to whole pages: 0 stays 0, 1 gives 4096 and 4097 gives 8192.
std::int64_t pages(std::int64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

std::int64_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const auto n = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

// The space the files of `folder` take, counted in whole pages as a tmpfs counts them.
std::int64_t used(const fs::path& folder) {
    std::int64_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) total += pages(sizeOf(e.path()));
    return total;
}

}  // namespace

class SmallDisk::LimitedVfs final : public WrappedVfs {
public:
    explicit LimitedVfs(fs::path folder) : WrappedVfs("spin-small-disk"), folder_(std::move(folder)) {}
    // Fixes a total, not a remainder: with files of 5000 and 100 bytes (8192 + 4096) and 8192 to
    // leave, it is 20480, and deleting a file makes room again.
    void leaveFree(std::int64_t bytes) { capacity_ = used(folder_) + bytes; }

private:
    bool mayGrow(const std::string& file, std::int64_t end) override {
        const fs::path path(file);
        if (path.parent_path() != folder_) return true;
        const std::int64_t growth = pages(end) - pages(sizeOf(path));
        // Growth inside a file's last page costs nothing, and passes even when the folder is over
        // its total.
        return growth <= 0 || used(folder_) + growth <= capacity_;
    }

    fs::path folder_;
    std::int64_t capacity_ = INT64_MAX;
};

SmallDisk::SmallDisk(Kind kind) : kind_(kind) {
    const fs::path base = fs::temp_directory_path() / "spinshot-tests";
    std::error_code ec;
    fs::create_directories(base, ec);
    std::string tmpl = (base / "disk-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        unavailable_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    // Set before the mount is tried, so that the destructor removes the folder even when the mount
    // fails.
    mount_ = tmpl;
    if (kind_ == Kind::Tmpfs) {
        // In a mount namespace of this thread's own, none of whose mounts reach the others: a
        // test that crashes leaves no tmpfs behind.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mount_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kTmpfsOptions) != 0) {
            unavailable_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    // Made after the mount, which would otherwise hide it.
    folder_ = (fs::path(mount_) / "data").string();
    fs::create_directories(folder_, ec);
    if (kind_ == Kind::TestVfs) vfs_ = std::make_unique<LimitedVfs>(folder_);
}

SmallDisk::~SmallDisk() {
    vfs_.reset();
    if (mount_.empty()) return;
    // Unmounted before the removal, as a mount point cannot be removed; MNT_DETACH works even with
    // files still open.
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(mount_, ec);
}

bool SmallDisk::leaveFree(int kib) {
    const std::int64_t wanted = std::int64_t{kib} * 1024;
    if (vfs_) {
        vfs_->leaveFree(wanted);
        return true;
    }
    // The filler grows or shrinks by what is free beyond the wish; allocated, not sparse, as a
    // tmpfs gives no page to a hole.
    const std::string filler = mount_ + "/filler";
    struct statvfs st {};
    if (::statvfs(mount_.c_str(), &st) != 0) return false;
    const std::int64_t free = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    // With 916 KiB of filler, 100 KiB free and 200 KiB wanted, the filler becomes 816 KiB. Below
    // 0, even an empty filler would leave too little.
    const std::int64_t size = sizeOf(filler) + free - wanted;
    if (size < 0) return false;
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // ftruncate only ever shrinks here and posix_fallocate takes the missing pages; it rejects a
    // length of 0.
    bool ok = ::ftruncate(fd, std::min(size, sizeOf(filler))) == 0 &&
              (size == 0 || ::posix_fallocate(fd, 0, size) == 0);
    ::close(fd);
    // Measured again, as whole blocks cannot meet every wish: 6 KiB on 4 KiB blocks gives false.
    return ok && ::statvfs(mount_.c_str(), &st) == 0 &&
           static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize) == wanted;
}

}  // namespace spin::test
