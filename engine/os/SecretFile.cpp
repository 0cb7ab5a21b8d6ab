/*
 * Writes secrets through a temporary file and narrows the rights of existing ones, returning
 * errors as text.
 */
#include "engine/os/SecretFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace spin {

namespace {

std::string lastError(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::string writeSecretFile(const std::string& path, std::string_view text) {
    // Same folder, so rename stays within one file system; the process id keeps two processes from
    // sharing the temporary file.
    const std::string next = path + ".new." + std::to_string(::getpid());
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return lastError(next);
    // The mode given to open() passes the umask; a file already there keeps its own.
    bool ok = ::fchmod(fd, 0600) == 0;
    // write() may take only part of the text, so the loop goes on from `done`.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Synced before the rename, so a crash cannot leave the final name on unwritten data.
    ok = ok && ::fsync(fd) == 0;
    std::string error = ok ? "" : lastError(next);
    if (::close(fd) != 0 && ok) error = lastError(next);
    if (error.empty() && ::rename(next.c_str(), path.c_str()) != 0) error = lastError(path);
    if (!error.empty()) ::unlink(next.c_str());
    return error;
}

std::string tightenSecretFile(const std::string& path, bool& tightened) {
    tightened = false;
    // O_NONBLOCK keeps a FIFO at this path from hanging the open, and O_NOFOLLOW makes a symbolic
    // link fail.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? "" : lastError(path);
    struct stat st {};
    std::string error;
    // Checks and changes go through the descriptor, so both concern the same file; mode 0644
    // becomes 0600.
    if (::fstat(fd, &st) != 0)
        error = lastError(path);
    else if (!S_ISREG(st.st_mode))
        error = path + " is not a regular file";
    else if ((st.st_mode & 077) != 0 && !(tightened = ::fchmod(fd, st.st_mode & 07700) == 0))
        error = lastError(path);
    ::close(fd);
    return error;
}

}  // namespace spin
