/*
 * Forks a child, puts it in the requested isolation, runs the body there and carries the resulting
 * text back through a pipe. The child sends one message: "R" and the body's text, or "S" and the
 * reason the setup failed. The parent reads to the end of the pipe, collects the exit status and
 * sorts the message by its first letter.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace spin::test {

namespace {

constexpr uid_t kNobody = 65534;

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeWhole(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns why the child cannot be set up, or "".
std::string isolate(Isolation isolation, const std::string& mountPoint) {
    switch (isolation) {
        case Isolation::None:
            return "";
        case Isolation::Unprivileged:
            if (::geteuid() != 0) return "";
            // Groups go before the user: once setuid has given up root, the process may no longer
            // change them.
            if (::setgroups(0, nullptr) != 0) return failed("setgroups");
            if (::setgid(kNobody) != 0) return failed("setgid");
            if (::setuid(kNobody) != 0) return failed("setuid");
            return "";
        case Isolation::ReadOnlyMount: {
            if (::geteuid() != 0) {
                // A user namespace gives an ordinary user the right to mount in its own view.
                const uid_t uid = ::geteuid();
                // Both ids are read before unshare, because inside a new user namespace they read
                // as the overflow id until the maps are written.
                const gid_t gid = ::getegid();
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("unshare (user namespace)");
                // The kernel refuses an unprivileged gid_map until setgroups is denied, so this
                // write comes first.
                std::ofstream("/proc/self/setgroups") << "deny";
                std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
                std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
            } else if (::unshare(CLONE_NEWNS) != 0) {
                return failed("unshare (mount namespace)");
            }
            // Without private propagation, the mounts below could spread to the namespace the
            // parent lives in.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return failed("private mounts");
            // Binding the folder onto itself makes it a mount point, which the remount below
            // needs.
            if (::mount(mountPoint.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return failed("bind mount");
            if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return failed("read-only remount");
            return "";
        }
    }
    return "unknown isolation";
}

}  // namespace

bool ignoresFileModes() { return ::geteuid() == 0; }

ChildReport runInChild(Isolation isolation, const std::string& mountPoint,
                       const std::function<std::string()>& body) {
    ChildReport report;
    int fds[2];
    if (::pipe(fds) != 0) {
        report.skipped = failed("pipe");
        return report;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        report.skipped = failed("fork");
        return report;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string why = isolate(isolation, mountPoint);
        // The tag tells an empty result from no answer: a body returning "" sends "R", giving
        // empty text and no crash.
        const std::string out = why.empty() ? "R" + body() : "S" + why;
        ::_exit(writeWhole(fds[1], out) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string all;
    char buf[4096];
    // Reading comes before waitpid, since a child with more output than the pipe holds would block
    // while the parent waited for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    report.crashed = !WIFEXITED(status) || WEXITSTATUS(status) != 0 || all.empty();
    if (!all.empty() && all[0] == 'S')
        report.skipped = all.substr(1);
    else if (!all.empty())
        report.text = all.substr(1);
    return report;
}

}  // namespace spin::test
