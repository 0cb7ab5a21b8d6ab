// What an attacker can do with nothing but the public API, against the real server binary:
// bodies that grow when chunked or inflated, heads and bodies that never end, requests that
// frame their body twice, bytes meant for the operator's terminal. Each gets its status, the
// server's memory stays small, and everyone else is still answered.
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>
#include <thread>

#include "support/ServerProcess.hpp"

namespace spin::server::test {
namespace {

using namespace std::chrono_literals;

// `count` bytes of `c`, deflated (gzip framing) without ever holding them all.
std::string gzipOf(char c, std::size_t count) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string block(1 << 20, c), out;
    char buf[1 << 16];
    for (std::size_t left = count; left > 0 || z.avail_in == 0;) {
        std::size_t n = std::min(left, block.size());
        left -= n;
        z.next_in = reinterpret_cast<Bytef*>(block.data());
        z.avail_in = static_cast<uInt>(n);
        int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return out;
}

std::string brotliOf(char c, std::size_t count) {
    BrotliEncoderState* s = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    BrotliEncoderSetParameter(s, BROTLI_PARAM_QUALITY, 5);
    std::string block(1 << 20, c), out;
    std::uint8_t buf[1 << 16];
    for (std::size_t left = count;;) {
        std::size_t n = std::min(left, block.size());
        left -= n;
        const auto* in = reinterpret_cast<const std::uint8_t*>(block.data());
        BrotliEncoderOperation op = left == 0 ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
        while (n > 0 || (op == BROTLI_OPERATION_FINISH && !BrotliEncoderIsFinished(s))) {
            std::size_t room = sizeof buf;
            std::uint8_t* next = buf;
            BrotliEncoderCompressStream(s, op, &n, &in, &room, &next, nullptr);
            out.append(reinterpret_cast<char*>(buf), sizeof buf - room);
        }
        if (left == 0) break;
    }
    BrotliEncoderDestroyInstance(s);
    return out;
}

std::string post(const std::string& path, const std::string& fields, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\n" + fields + "\r\n" + body;
}

std::string withLength(const std::string& path, const std::string& fields, const std::string& body) {
    return post(path, fields + "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

constexpr const char* kScorePath = "/v1/players/0123456789ABCDEF/statistics";

struct Attack {
    const char* name;
    int status;
    // Sends the attack on a fresh connection and gives back what came back.
    std::function<std::string(int fd)> run;
};

// Sends `head`, then the body as chunks of `chunk` bytes until `limit` or until the server
// answers and closes.
std::string endlessChunks(int fd, const std::string& head, std::size_t chunk, std::size_t limit) {
    sendAll(fd, head);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk);
    std::string piece = size + std::string(chunk, 'x') + "\r\n";
    for (std::size_t sent = 0; sent < limit; sent += chunk) {
        if (send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) <= 0) break;
    }
    return receiveAll(fd, 5s);
}

std::string sendAndRead(int fd, const std::string& text) {
    sendAll(fd, text);
    return receiveAll(fd, 5s);
}

const Attack kAttacks[] = {
    {"chunked_login_that_never_ends", 413,
     [](int fd) {
         return endlessChunks(fd, post("/v1/login", "Transfer-Encoding: chunked\r\n", ""), 1 << 16,
                              256u << 20);
     }},
    {"body_in_one_byte_chunks", 413,
     [](int fd) {
         return endlessChunks(fd, post("/v1/login", "Transfer-Encoding: chunked\r\n", ""), 1, 4000);
     }},
    {"declared_body_too_large", 413,
     [](int fd) { return sendAndRead(fd, post("/v1/login", "Content-Length: 268435456\r\n", "{")); }},
    {"brotli_bomb", 413,
     [](int fd) {
         return sendAndRead(fd,
                            withLength("/v1/login", "Content-Encoding: br\r\n", brotliOf(' ', 100u << 20)));
     }},
    {"gzip_of_json_nested_two_million_deep", 413,
     [](int fd) {
         return sendAndRead(fd,
                            withLength("/v1/login", "Content-Encoding: gzip\r\n", gzipOf('[', 2'000'000)));
     }},
    {"json_nested_deep_within_the_size_limit", 400,
     [](int fd) {
         return sendAndRead(fd, withLength("/v1/login", "", std::string(2000, '[') + std::string(2000, ']')));
     }},
    {"gzip_that_is_not_gzip", 400,
     [](int fd) {
         return sendAndRead(fd, withLength("/v1/login", "Content-Encoding: gzip\r\n", "{\"a\":1}"));
     }},
    {"unknown_content_encoding", 415,
     [](int fd) { return sendAndRead(fd, withLength("/v1/login", "Content-Encoding: zstd\r\n", "{}")); }},
    // The token is judged on the head alone: the body is never sent, and the answer comes.
    {"write_with_a_forged_token_and_no_body_yet", 401,
     [](int fd) {
         return sendAndRead(
             fd, post(kScorePath, "Authorization: Bearer v1.forged\r\nContent-Length: 4000\r\n", ""));
     }},
    {"chunked_write_without_a_token", 401,
     [](int fd) { return sendAndRead(fd, post(kScorePath, "Transfer-Encoding: chunked\r\n", "")); }},
    {"two_different_content_lengths", 400,
     [](int fd) {
         return sendAndRead(fd, post("/v1/login", "Content-Length: 2\r\nContent-Length: 40\r\n", "{}"));
     }},
    {"content_length_beside_chunked", 400,
     [](int fd) {
         return sendAndRead(fd, post("/v1/login", "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n",
                                     "2\r\n{}\r\n0\r\n\r\n"));
     }},
    {"transfer_encoding_not_chunked", 400,
     [](int fd) { return sendAndRead(fd, post("/v1/login", "Transfer-Encoding: gzip\r\n", "{}")); }},
    {"header_field_too_large", 431,
     [](int fd) {
         return sendAndRead(fd, withLength("/v1/login", "X-Pad: " + std::string(9000, 'p') + "\r\n", "{}"));
     }},
    {"request_line_too_long", 431,
     [](int fd) {
         return sendAndRead(fd, "GET /v1/health?" + std::string(9000, 'q') + " HTTP/1.1\r\nHost: x\r\n\r\n");
     }},
    {"escape_and_carriage_return_in_the_method", 400,
     [](int fd) { return sendAndRead(fd, "G\x1b]0;owned\x07\rET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"); }},
};

class Attacks : public testing::Test {
protected:
    void SetUp() override {
        port_ = server_.waitForPort();
        ASSERT_GT(port_, 0) << server_.stderrText();
    }
    bool healthy() { return statusOf(request(port_, "GET", "/v1/health", "")) == 200; }

    ServerProcess server_{{"--listen", "127.0.0.1:0", "--store", "sqlite:@DIR@/board.db",
                           "--rate-per-address", "0", "--rate-per-player", "0", "--header-timeout", "1",
                           "--body-timeout", "1", "--idle-timeout", "1", "--max-connections-per-address",
                           "100"}};
    int port_ = 0;
};

TEST_F(Attacks, GetTheirStatusWhileTheServerStaysSmallAndAnswersOthers) {
    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        int fd = connectTo(port_);
        ASSERT_GE(fd, 0);
        std::string answer = attack.run(fd);
        close(fd);
        EXPECT_EQ(statusOf(answer), attack.status) << answer.substr(0, 200);
        EXPECT_TRUE(healthy());
    }
    long peak = server_.peakMemoryKb();
    std::printf("peak memory of the server through the attacks: %ld kB\n", peak);  // for the record
#if !defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's shadow memory alone is past the bound; the statuses above still hold.
    EXPECT_LT(peak, 100 * 1024) << "peak memory in kB";
#endif
    std::string log = server_.stderrText();
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_EQ(log.find("\r"), std::string::npos) << log;
    EXPECT_EQ(log.find("owned"), std::string::npos) << log;
}

// Clients that send a head one line at a time, slower than anyone honest: others are answered
// beside them, and each is dropped once its head is late.
TEST_F(Attacks, SlowHeadsNeitherStopOthersNorStayOpen) {
    std::vector<int> slow;
    for (int i = 0; i < 64; ++i) {
        int fd = connectTo(port_);
        ASSERT_GE(fd, 0);
        sendAll(fd, "POST /v1/login HTTP/1.1\r\n");
        slow.push_back(fd);
    }
    for (int line = 0; line < 3; ++line) {
        for (int fd : slow) sendAll(fd, "X-Slow: " + std::to_string(line) + "\r\n");
        EXPECT_TRUE(healthy()) << "while 64 heads trickle in";
        std::this_thread::sleep_for(300ms);
    }
    for (int fd : slow) {
        EXPECT_EQ(receiveAll(fd, 5s), "") << "a late head is dropped, not answered";
        close(fd);
    }
}

TEST_F(Attacks, IdleKeepAliveConnectionsAreClosed) {
    int fd = connectTo(port_);
    ASSERT_GE(fd, 0);
    sendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string answer;
    char buf[4096];
    for (ssize_t n;
         answer.find("{\"status\":\"ok\"}") == std::string::npos && (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        answer.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(statusOf(answer), 200) << answer;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "still open after five seconds without a request";
    EXPECT_EQ(recv(fd, buf, sizeof buf, 0), 0) << "closed by the server";
    close(fd);
}

TEST(AttackLimits, ConnectionsPerAddressAreCapped) {
    ServerProcess server({"--listen", "127.0.0.1:0", "--store", "sqlite:@DIR@/board.db",
                          "--max-connections-per-address", "4"});
    int port = server.waitForPort();
    ASSERT_GT(port, 0) << server.stderrText();
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(connectTo(port));
        sendAll(held.back(), "GET /v1/health HTTP/1.1\r\n");  // a head begun, never finished
    }
    std::this_thread::sleep_for(200ms);
    int extra = connectTo(port);
    sendAll(extra, "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(receiveAll(extra, 5s), "") << "a fifth connection from one address is closed unanswered";
    close(extra);
    close(held.front());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(statusOf(request(port, "GET", "/v1/health", "")), 200) << "once one of them went";
    for (std::size_t i = 1; i < held.size(); ++i) close(held[i]);
}

}  // namespace
}  // namespace spin::server::test
