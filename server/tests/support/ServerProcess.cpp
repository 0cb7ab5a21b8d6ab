/*
 * Starts a program as a child process in a temporary folder, with its output redirected to files
 * there, and follows it by polling those files and the process state. The port is read from the
 * log, and the exit status is collected once and kept, because the system hands it out only once.
 * The remaining functions speak HTTP over plain blocking sockets: a request is written as text,
 * and the answer is read until the peer closes and then cut into status and body.
 */
#include "ServerProcess.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace spin::server::test {

namespace fs = std::filesystem;

// A file that does not exist yet reads as empty, so the log can be polled before the child has
// created it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ServerProcess::ServerProcess(std::vector<std::string> args, std::vector<std::string> env,
                             std::string program) {
    // mkdtemp writes the final name over the X's, so it needs a string it may change.
    std::string tmpl = (fs::temp_directory_path() / "spinshot-binary-XXXXXX").string();
    folder_ = mkdtemp(tmpl.data());
    // Replaces the first "@DIR@" in an argument; 5 is the length of that mark.
    for (std::string& a : args)
        if (a.find("@DIR@") != std::string::npos) a.replace(a.find("@DIR@"), 5, folder_.string());
    pid_ = fork();
    if (pid_ == 0) {
        // The child leaves through _exit, which skips the exit handlers and buffered output copied
        // from the test process.
        if (chdir(folder_.c_str()) != 0) _exit(126);
        // The redirected descriptors stay open across execv, so the new program writes into these
        // files.
        FILE* err = std::freopen((folder_ / "stderr.txt").c_str(), "w", stderr);
        FILE* out = std::freopen((folder_ / "stdout.txt").c_str(), "w", stdout);
        (void)err;
        (void)out;
        // putenv keeps the pointer rather than a copy; the strings in env live until execv
        // replaces the process.
        for (std::string& e : env) putenv(e.data());
        // SPIN_SERVER_UNDER_TEST runs the same cases against another build of the server.
        const char* binary = std::getenv("SPIN_SERVER_UNDER_TEST");
        if (!binary) binary = SPIN_SERVER_BINARY;
        // An explicit program wins over the environment variable, which wins over the built-in
        // path.
        if (!program.empty()) binary = program.c_str();
        std::vector<char*> argv{const_cast<char*>(binary)};
        for (std::string& a : args) argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(binary, argv.data());
        // Reached only when execv failed, so 127 tells that the program could not be started.
        _exit(127);
    }
}

ServerProcess::~ServerProcess() {
    // A child already waited for must not be signalled, as its number may belong to another
    // process by now. Waiting after the kill makes sure that it no longer writes when the folder
    // is removed.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
}

int ServerProcess::waitForPort() {
    for (int i = 0; i < 400; ++i) {
        std::string err = stderrText();
        std::size_t at = err.find("listening on ");
        // Without the newline the line may be half written, and a port such as 40123 could be read
        // as 401.
        if (at != std::string::npos && err.find('\n', at) != std::string::npos) {
            std::size_t colon = err.rfind(':', err.find('\n', at));
            return std::stoi(err.substr(colon + 1));
        }
        if (exited()) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

bool ServerProcess::exited() {
    if (exited_) return true;
    int status = 0;
    // WNOHANG returns at once while the child still runs.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
    }
    return exited_;
}

int ServerProcess::waitForExit() {
    // 400 rounds of 25 ms make the ten seconds.
    for (int i = 0; i < 400 && !exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!exited_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

void ServerProcess::signal(int sig) { kill(pid_, sig); }

long ServerProcess::peakMemoryKb() const {
    // The kernel's line looks like "VmHWM:   5120 kB"; the number is read after the six characters
    // of the label and ends at the space.
    std::string status = readFile("/proc/" + std::to_string(pid_) + "/status");
    std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a signal that would end the test process.
        ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

std::string receiveAll(int fd, std::chrono::milliseconds limit) {
    std::string text;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

std::string request(int port, const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token) {
    int fd = connectTo(port);
    if (fd < 0) return "";
    // Asking the server to close is what ends receiveAll promptly; on a connection kept open it
    // would wait out its limit.
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
    sendAll(fd, head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    std::string answer = receiveAll(fd);
    close(fd);
    return answer;
}

std::string bodyOf(const std::string& answer) {
    std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

int statusOf(const std::string& answer) {
    // In "HTTP/1.1 200" the status takes characters 9 to 11, so a shorter answer has none.
    if (!answer.starts_with("HTTP/1.") || answer.size() < 12) return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace spin::server::test
