#pragma once
// A private X server (Xvfb) for one test, on a display number it picks itself, with no window
// manager: the bare X11 case. available() is false, with a reason, where Xvfb cannot start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace spin::test {

class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "1366x768x24") {
        // A busy machine may see a server give up its display to another one starting at
        // the same moment: then start again.
        for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) start(screen);
        if (display_.empty()) why_ = "Xvfb did not start (is it installed?)";
    }
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool available() const { return !display_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& display() const { return display_; }

private:
    void start(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        pollfd p{fds[0], POLLIN, 0};
        char buf[32] = {};
        std::string number;
        while (pid_ > 0 && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf - 1);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        if (!number.empty() && accepts(std::atoi(number.c_str())))
            display_ = ":" + std::to_string(std::atoi(number.c_str()));
        else
            stop();
    }

    // Whether the server takes connections on its socket.
    static bool accepts(int display) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        for (int i = 0; i < 100; ++i) {
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(s);
            if (ok) return true;
            usleep(50 * 1000);
        }
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

}  // namespace spin::test
