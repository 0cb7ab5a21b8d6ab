/*
 * Spreads work over forked processes and gathers their text through pipes. run() keeps up to the
 * allowed number going, waits in poll for any to write or finish, and starts the next piece when a
 * slot frees. A pipe's end of file marks a piece as finished, and its exit status then decides
 * whether its text is kept.
 */
#include "tools/stage/Jobs.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace spin::jobs {

int cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

namespace {

// A started piece: this process owns fd, the pipe's reading end, and must reap pid. The text
// collects in out until the pipe ends.
struct Running {
    pid_t pid;
    int fd;
    int index;
    std::string out;
};

// Starts work(index) in a copy of this process whose standard output is a pipe to us.
std::optional<Running> start(int index, const std::function<std::string(int)>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    // Buffered output would otherwise be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string text = work(index);
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = write(fds[1], text.data() + sent, text.size() - sent);
            if (n <= 0) _exit(1);
            sent += static_cast<size_t>(n);
        }
        // Unlike exit, this runs no exit handlers and flushes no buffers inherited from the
        // parent.
        _exit(0);
    }
    // While the parent held a writing end open, read would never report the end.
    close(fds[1]);
    return Running{pid, fds[0], index, {}};
}

}  // namespace

std::vector<Result> run(int count, int parallel, const std::function<std::string(int)>& work,
                        const std::function<void(int, const Result&)>& done) {
    std::vector<Result> results(static_cast<size_t>(std::max(count, 0)));
    const int slots = parallel > 0 ? parallel : cores();
    std::vector<Running> running;
    int next = 0;
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < slots) {
            if (auto r = start(next, work)) running.push_back(std::move(*r));
            ++next;
        }
        std::vector<pollfd> fds;
        for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
        // An interrupted poll leaves every revents at 0, so the loop simply comes round again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        // Backwards, so that an erase shifts only entries already handled and fds[i] still belongs
        // to running[i].
        for (size_t i = running.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char buffer[4096];
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                r.out.append(buffer, static_cast<size_t>(n));
                continue;
            }
            close(r.fd);
            int status = 0;
            const bool ok =
                waitpid(r.pid, &status, 0) == r.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (ok) results[static_cast<size_t>(r.index)] = std::move(r.out);
            const int index = r.index;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            if (done) done(index, results[static_cast<size_t>(index)]);
        }
    }
    return results;
}

}  // namespace spin::jobs
