// spinshot-server as an operator runs it: its command line, its log, and its stop on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "server/http/JsonMapping.hpp"
#include "support/ServerProcess.hpp"

namespace spin::server::test {
namespace {

TEST(ServerBinary, HelpNamesEveryOptionAndVersionSaysWhichBuild) {
    ServerProcess server({"--help"});
    EXPECT_EQ(server.waitForExit(), 0);
    std::string help = server.stdoutText();
    for (const char* option :
         {"--listen", "--store", "--redis", "--key-file", "--rate-per-address", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    ServerProcess version({"--version"});
    EXPECT_EQ(version.waitForExit(), 0);
    // A search back from position 0 can match only at the start, so this checks that the output
    // begins with the program's name.
    EXPECT_EQ(version.stdoutText().rfind("spinshot-server ", 0), 0u) << version.stdoutText();
}

TEST(ServerBinary, RefusesABadStoreOrListenAddress) {
    // The two refusals have different exit statuses: 1 for a store that cannot be opened, 2 for a
    // listen address that cannot be read.
    ServerProcess badStore({"--listen", "127.0.0.1:0", "--store", "mysql://x"});
    EXPECT_EQ(badStore.waitForExit(), 1);
    EXPECT_NE(badStore.stderrText().find("unknown store"), std::string::npos) << badStore.stderrText();
    ServerProcess badListen({"--listen", "nowhere", "--store", "sqlite:@DIR@/b.db"});
    EXPECT_EQ(badListen.waitForExit(), 2);
}

TEST(ServerBinary, LogsOneLinePerRequestWithoutIdentifiersAndStopsCleanlyOnSigterm) {
    ServerProcess server({"--listen", "127.0.0.1:0", "--store", "sqlite:@DIR@/board.db"});
    int port = server.waitForPort();
    ASSERT_GT(port, 0) << server.stderrText();

    const std::string customId = "device-binary-secret";
    // The session from this login authorises the score below, and its id and token are among the
    // strings the log must not show.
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
    // Content-Length announces the whole body but only ten bytes of it follow, so the server has
    // to keep waiting for the rest.
    sendAll(fd, "POST /v1/login HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
    // Gives the server time to accept the connection and start reading; a signal sent sooner could
    // arrive before the request counts as in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.signal(SIGTERM);
    // Gives a server that drops its open requests time to exit, so that the next check would
    // notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(server.exited()) << "stopped with a request in flight";
    sendAll(fd, body.substr(10));
    std::string answer = receiveAll(fd);
    close(fd);
    EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
    // Status 0 means the server handled the signal and returned by itself; death by SIGTERM would
    // give 128 + 15 = 143.
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_EQ(connectTo(port), -1) << "still listening after the stop";

    // Read after the exit, so the last line is in the file as well.
    std::string log = server.stderrText();
    EXPECT_NE(log.find("POST /v1/login 200 "), std::string::npos) << log;
    // The log names the route by its pattern, since the real path contains the player's id.
    EXPECT_NE(log.find("POST /v1/players/{id}/statistics 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    // The id of the request finished during the stop is included, so lines written while stopping
    // are held to the same rule.
    for (const std::string& secret :
         {customId, login->playerId, login->sessionToken, std::string("device-in-flight")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows " << secret;
}

}  // namespace
}  // namespace spin::server::test
