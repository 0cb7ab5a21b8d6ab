// Three servers on one PostgreSQL and Redis behind Debian's nginx, configured as
// docs/server.md ships it, under the load generator; one server is killed in the middle of
// the score writes. No acknowledged write is lost and every server shows the same board.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <thread>

#include "server/http/JsonMapping.hpp"
#include "support/ServerProcess.hpp"
#include "support/Services.hpp"
#include "support/TestServer.hpp"

namespace spin::server::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string nginxBinary() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"})
        if (access(path, X_OK) == 0) return path;
    return "";
}

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// The ```nginx block of docs/server.md, on the test's own ports.
std::string shippedConfig(const std::vector<int>& servers, int listen) {
    std::string doc = readFile(fs::path(SPIN_SERVER_SOURCE_DIR) / "../docs/server.md");
    std::size_t at = doc.find("```nginx\n");
    if (at == std::string::npos) return "";
    at += 9;
    std::string block = doc.substr(at, doc.find("```", at) - at);
    for (std::size_t i = 0; i < servers.size(); ++i)
        block = std::regex_replace(block, std::regex("127\\.0\\.0\\.1:808" + std::to_string(i + 1)),
                                   "127.0.0.1:" + std::to_string(servers[i]));
    return std::regex_replace(block, std::regex("listen 8080;"),
                              "listen 127.0.0.1:" + std::to_string(listen) + ";");
}

// The process-wide settings the shipped block leaves to nginx.conf, in a folder of the test's.
std::string mainConfig(const fs::path& folder) {
    std::string d = folder.string();
    return "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + d + "/nginx.pid;\nerror_log " + d +
           "/error.log;\nevents { worker_connections 1024; }\nhttp {\n    access_log off;\n"
           "    client_body_temp_path " +
           d + "/body;\n    proxy_temp_path " + d +
           "/proxy;\n"
           "    fastcgi_temp_path " +
           d + "/fastcgi;\n    uwsgi_temp_path " + d +
           "/uwsgi;\n"
           "    scgi_temp_path " +
           d + "/scgi;\n    include " + d + "/spinshot.conf;\n}\n";
}

std::vector<std::string> topOf(int port) {
    httplib::Client client("127.0.0.1", port);
    auto login = client.Post("/v1/login", R"({"customId":"device-board-reader","createAccount":true})",
                             "application/json");
    auto who = login ? wire::loginAnswer(login->body) : wire::loginAnswer("");
    if (!who) return {"no login"};
    auto r = client.Get("/v1/leaderboards/PlatformScore?max=50",
                        {{"Authorization", "Bearer " + who->sessionToken}});
    auto board = r ? wire::leaderboardAnswer(r->body) : wire::leaderboardAnswer("");
    return board ? standings(board->entries) : std::vector<std::string>{"no board"};
}

TEST(Balancer, ThreeServersBehindNginxLoseNoAcknowledgedWriteWhenOneIsKilled) {
    SPIN_NEED_SERVICES();
    std::string nginx = nginxBinary();
    if (nginx.empty()) {
        if (Services::instance().required()) FAIL() << "nginx is not installed";
        GTEST_SKIP() << "nginx is not installed";
    }
    auto& services = Services::instance();
    std::string db = services.freshDatabase(), prefix = services.freshPrefix();
    auto folder = fs::temp_directory_path() / ("spinshot-balancer-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::string key = (folder / "board.key").string();

    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--store", db, "--redis", services.redisUrl(),
                                     "--redis-prefix", prefix, "--key-file", key, "--trusted-proxy",
                                     "127.0.0.1", "--rate-per-address", "0", "--rate-per-player", "0"}));
        ports.push_back(servers.back()->waitForPort());
        ASSERT_GT(ports.back(), 0) << servers.back()->stderrText();
    }
    int front = freePort();
    std::string block = shippedConfig(ports, front);
    ASSERT_FALSE(block.empty()) << "docs/server.md has no nginx block";
    std::ofstream(folder / "spinshot.conf") << block;
    std::ofstream(folder / "nginx.conf") << mainConfig(folder);
    ServerProcess balancer({"-p", folder.string(), "-c", (folder / "nginx.conf").string()}, {}, nginx);
    for (int i = 0; i < 200 && statusOf(request(front, "GET", "/v1/health", "")) != 200; ++i)
        std::this_thread::sleep_for(25ms);
    ASSERT_EQ(statusOf(request(front, "GET", "/v1/health", "")), 200) << readFile(folder / "error.log");

    ServerProcess load({"run", "--url", "http://127.0.0.1:" + std::to_string(front), "--players", "600",
                        "--reads", "3000", "--threads", "8", "--seconds", "30", "--prefix", "balanced"},
                       {}, SPIN_LOADGEN_BINARY);
    // Killed once the score writes are under way.
    ServerProcess& doomed = *servers[2];
    for (int i = 0; i < 1200; ++i) {
        std::string log = doomed.stderrText();
        std::size_t writes = 0;
        for (std::size_t at = 0; (at = log.find("/statistics 200", at)) != std::string::npos; ++at) ++writes;
        if (writes >= 50) break;
        std::this_thread::sleep_for(25ms);
    }
    doomed.signal(SIGKILL);
    EXPECT_EQ(doomed.waitForExit(), 128 + SIGKILL);
    for (int i = 0; i < 2400 && !load.exited(); ++i) std::this_thread::sleep_for(25ms);
    int status = load.waitForExit();
    std::string report = load.stdoutText() + load.stderrText();
    std::printf("%s", report.c_str());  // the load figures, for the record
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("lost: 0"), std::string::npos) << report;

    // Within 2 s every server, and one started afresh from PostgreSQL alone, shows one board.
    ServerProcess fresh({"--listen", "127.0.0.1:0", "--store", db, "--key-file", key});
    int freshPort = fresh.waitForPort();
    ASSERT_GT(freshPort, 0) << fresh.stderrText();
    std::this_thread::sleep_for(2s);
    std::vector<std::string> truth = topOf(freshPort);
    EXPECT_EQ(truth.size(), 50u);
    EXPECT_EQ(topOf(ports[0]), truth);
    EXPECT_EQ(topOf(ports[1]), truth);
    EXPECT_EQ(topOf(front), truth);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace spin::server::test
