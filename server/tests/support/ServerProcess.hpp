#pragma once
// spinshot-server as an operator runs it, in a folder of its own with its standard error in a
// file, and raw HTTP over a socket of the test's own, for requests that no client library
// would send.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace spin::server::test {

std::string readFile(const std::filesystem::path& path);

class ServerProcess {
public:
    // "@DIR@" in an argument stands for the process's folder; `env` entries are NAME=VALUE.
    // `binary`: another program than the server (a balancer, the load generator).
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> env = {},
                           std::string binary = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port from "listening on HOST:PORT", or 0 when the server did not get there.
    int waitForPort();
    bool exited();
    // The exit status, waiting up to ten seconds; -1 when it did not exit. A signal gives 128+N.
    int waitForExit();
    void signal(int sig);
    pid_t pid() const { return pid_; }
    // The most memory the process has held so far (VmHWM), in kilobytes.
    long peakMemoryKb() const;
    std::string stderrText() const { return readFile(folder_ / "stderr.txt"); }
    std::string stdoutText() const { return readFile(folder_ / "stdout.txt"); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// -1 when nothing listens there.
int connectTo(int port);
void sendAll(int fd, const std::string& text);
// Everything until the peer closes, or until `limit` passes without a byte.
std::string receiveAll(int fd, std::chrono::milliseconds limit = std::chrono::seconds(10));
// One whole request on a connection of its own, closed by the server after the answer.
std::string request(int port, const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token = "");
std::string bodyOf(const std::string& answer);
// The status of an HTTP answer, or 0 when there is none.
int statusOf(const std::string& answer);

}  // namespace spin::server::test
