// spinshot-server as an operator runs it: its command line, its log, and its stop on SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/http/JsonMapping.hpp"

namespace spin::server {
namespace {

namespace fs = std::filesystem;

// A file that does not exist yet reads as an empty string, so the log can be polled before the
// child has created it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The server binary in a folder of its own, its standard error in a file.
class ServerProcess {
public:
    // Starts the binary at once. The arguments are completed before the fork, so the child
    // inherits finished strings and only has to redirect its streams and exec.
    explicit ServerProcess(std::vector<std::string> args) {
        // mkdtemp replaces the X's in place, so it needs a writable string of its own.
        std::string tmpl = (fs::temp_directory_path() / "spinshot-binary-XXXXXX").string();
        folder_ = mkdtemp(tmpl.data());
        // Callers cannot know the folder's name beforehand, so they write the five-character
        // marker: "sqlite:@DIR@/b.db" becomes "sqlite:", the folder, then "/b.db". Only the first
        // marker in an argument is replaced.
        for (std::string& a : args)
            if (a.find("@DIR@") != std::string::npos) a.replace(a.find("@DIR@"), 5, folder_.string());
        pid_ = fork();
        if (pid_ == 0) {
            // The child leaves through _exit on failure, so it neither runs the test program's
            // exit handlers nor flushes its inherited output buffers a second time.
            if (chdir(folder_.c_str()) != 0) _exit(126);
            FILE* err = std::freopen((folder_ / "stderr.txt").c_str(), "w", stderr);
            FILE* out = std::freopen((folder_ / "stdout.txt").c_str(), "w", stdout);
            (void)err;
            (void)out;
            // execv wants an array that ends in a null pointer, with the program's own name first.
            // The pointers refer into `args`, which stays alive until the exec.
            std::vector<char*> argv{const_cast<char*>(SPIN_SERVER_BINARY)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(SPIN_SERVER_BINARY, argv.data());
            // Reached only when execv fails; 127 then comes back through waitForExit().
            _exit(127);
        }
    }
    ~ServerProcess() {
        // Once exited() has reaped the child, its pid may belong to another process, so it must
        // not be signalled any more.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            // Reaping the child leaves no zombie and makes sure it has stopped writing before its
            // folder is removed.
            waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    // The port from "listening on HOST:PORT", or 0 when the server did not get there.
    int waitForPort() {
        // 200 rounds of 25 ms wait about five seconds at most.
        for (int i = 0; i < 200; ++i) {
            std::string err = stderrText();
            std::size_t at = err.find("listening on ");
            if (at != std::string::npos && err.find('\n', at) != std::string::npos) {
                std::size_t colon = err.rfind(':', err.find('\n', at));
                return std::stoi(err.substr(colon + 1));
            }
            if (exited()) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return 0;
    }
    // Polls without blocking. A child can be reaped only once, so the first success is stored and
    // later calls answer from it; waitForExit() and the destructor rely on that.
    bool exited() {
        if (exited_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return exited_;
    }
    // The exit status, waiting up to ten seconds; -1 when it did not exit.
    int waitForExit() {
        for (int i = 0; i < 400 && !exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!exited_) return -1;
        // A death by signal is reported as a shell does, 128 plus its number: an unhandled SIGTERM
        // (15) gives 143, which cannot be mistaken for a clean 0.
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    void signal(int sig) { kill(pid_, sig); }
    std::string stderrText() const { return readFile(folder_ / "stderr.txt"); }
    std::string stdoutText() const { return readFile(folder_ / "stdout.txt"); }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// Gives a connected socket that the caller must close, or -1 when nothing accepts on the loopback
// port. The SIGTERM test also uses the -1 as proof that the server no longer listens.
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

// send may take only part of the text, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error instead of a SIGPIPE that would kill the test program. Errors
// are not reported; the caller sees them in the answer it gets.
void sendAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

std::string receiveAll(int fd) {
    std::string text;
    char buf[4096];
    // Reads until the server closes the connection or an error occurs, which is why the requests
    // here carry "Connection: close".
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

// One whole request on a connection of its own, closed by the server after the answer.
std::string request(int port, const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token = "") {
    int fd = connectTo(port);
    // An empty answer stands for a failed connection, and bodyOf() turns it into an empty body.
    if (fd < 0) return "";
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
    sendAll(fd, head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    std::string answer = receiveAll(fd);
    close(fd);
    return answer;
}

// The first blank line ends the head; the 4 skips its "\r\n\r\n". An answer without one has no
// body to return.
std::string bodyOf(const std::string& answer) {
    std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

TEST(ServerBinary, HelpNamesEveryOption) {
    ServerProcess server({"--help"});
    EXPECT_EQ(server.waitForExit(), 0);
    std::string help = server.stdoutText();
    for (const char* option : {"--listen", "--store", "--redis", "--key-file", "--rate-per-address"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ServerBinary, RefusesABadStoreOrListenAddress) {
    // Port 0 lets the system pick a free port, so the store is the only bad argument here.
    ServerProcess badStore({"--listen", "127.0.0.1:0", "--store", "mysql://x"});
    EXPECT_EQ(badStore.waitForExit(), 1);
    EXPECT_NE(badStore.stderrText().find("unknown store"), std::string::npos) << badStore.stderrText();
    // Here the store is valid and the address is not. The expected status differs too: 2 for the
    // address, 1 for the store.
    ServerProcess badListen({"--listen", "nowhere", "--store", "sqlite:@DIR@/b.db"});
    EXPECT_EQ(badListen.waitForExit(), 2);
}

TEST(ServerBinary, LogsOneLinePerRequestWithoutIdentifiersAndStopsCleanlyOnSigterm) {
    ServerProcess server({"--listen", "127.0.0.1:0", "--store", "sqlite:@DIR@/board.db"});
    int port = server.waitForPort();
    ASSERT_GT(port, 0) << server.stderrText();

    const std::string customId = "device-binary-secret";
    // This login creates the account and supplies the player id and session token for the next
    // request; all three values are looked for in the log at the end.
    auto login = wire::loginAnswer(bodyOf(
        request(port, "POST", "/v1/login", R"({"customId":")" + customId + R"(","createAccount":true})")));
    ASSERT_TRUE(login);
    std::string scored =
        request(port, "POST", "/v1/players/" + login->playerId + "/statistics",
                R"({"statistics":[{"name":"PlatformScore","value":77}]})", login->sessionToken);
    EXPECT_NE(scored.find("200 OK"), std::string::npos) << scored;

    // A request in flight: its head and half its body are sent before the stop, the rest after.
    std::string body = R"({"customId":"device-in-flight","createAccount":true})";
    int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    // The head announces the full length but only 10 bytes of the body follow, so the server
    // cannot answer yet and the request stays open.
    sendAll(fd, "POST /v1/login HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
    // Gives the server time to accept the connection and read the head, so that the signal meets a
    // request already begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.signal(SIGTERM);
    // Long enough for a server that drops open requests to have exited by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(server.exited()) << "stopped with a request in flight";
    sendAll(fd, body.substr(10));
    std::string answer = receiveAll(fd);
    close(fd);
    EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
    // A status of 0 means the server handled the signal and ended by itself; being killed by it
    // would give 143.
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_EQ(connectTo(port), -1) << "still listening after the stop";

    // Read after the exit, so the log is complete, including its closing line.
    std::string log = server.stderrText();
    EXPECT_NE(log.find("POST /v1/login 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("POST /v1/players/{id}/statistics 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    // The statistics path must appear with "{id}" in place of the real id. The custom id of the
    // request that was in flight during the stop is checked as well.
    for (const std::string& secret :
         {customId, login->playerId, login->sessionToken, std::string("device-in-flight")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows " << secret;
}

}  // namespace
}  // namespace spin::server
