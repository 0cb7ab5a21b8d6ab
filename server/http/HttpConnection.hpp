#pragma once
// One client connection of the HTTP front: reads requests under hard limits and answers them,
// keep-alive, one at a time. Nothing of the request is parsed past its head until the handler
// has admitted it, so an unauthenticated or over-eager client never gets a body read.
//
//   phase            deadline (from its start)   limit
//   idle             idleTimeout                 -
//   head             headerTimeout               maxHeaderBytes (request line and fields)
//   body             bodyTimeout                 maxBodyBytes as sent (chunks framed: twice
//                                                that) and again after Content-Encoding
//   write            writeTimeout                -
//
// A request that breaks a limit gets its status (400, 408, 413, 415, 431) and the connection
// closes: what is left of it on the wire cannot be trusted to frame a next request.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace spin::server {

struct HttpRequest {
    std::string method;  // as sent; escape it before it is logged
    std::string path;    // the target up to '?', still percent-encoded
    std::string query;   // after '?'
    std::string authorization, forwardedFor;
    // A browser page's script sends its page's origin; a preflight (OPTIONS) also the method
    // it means to use.
    std::string origin, preflightMethod;
    std::string peer;  // the TCP peer's address
    std::string body;  // decoded
    // Set by the handler when it admits the request.
    const char* route = "(no route)";
    std::vector<std::string> captures;
    std::string client;         // the client's address, once proxies are seen through
    std::string allowedOrigin;  // the origin may read the answer (CORS): echoed back to it
    std::chrono::steady_clock::time_point started;
};

struct HttpAnswer {
    int status = 200;
    std::string body;  // JSON
    int retryAfterSeconds = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // further header fields
};

struct ConnectionLimits {
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxBodyBytes = 4096;
    std::chrono::milliseconds idleTimeout{5000}, headerTimeout{10000}, bodyTimeout{10000},
        writeTimeout{10000};
};

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // On the connection's thread, with the head in and no body byte read: an answer refuses
    // the request, nullopt lets its body be read.
    virtual std::optional<HttpAnswer> admit(HttpRequest& request) = 0;
    // With the whole request. `done` may be called on any thread, exactly once.
    virtual void handle(HttpRequest request, std::function<void(HttpAnswer)> done) = 0;
    // Every answer, as it is sent; also the ones the connection gives by itself.
    virtual void answered(const HttpRequest& request, const HttpAnswer& answer) = 0;
    // An answer for a status that has no handler behind it (a limit, a malformed request).
    virtual HttpAnswer plainError(int status) = 0;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `onClose` runs once, when the connection is gone.
    HttpConnection(boost::asio::ip::tcp::socket socket, std::string peer, HttpHandler& handler,
                   const ConnectionLimits& limits, std::function<void()> onClose);
    ~HttpConnection();

    void start();
    // Closes the connection now if it waits for a request, else once its answer is out.
    void stopWhenIdle();

private:
    using Clock = std::chrono::steady_clock;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void readRequest();
    void readHead();
    void onHead();
    void readBody();
    void onBody();
    void dispatch();
    // Sends the answer; `keepOpen` false closes the connection after it.
    void answer(HttpAnswer answer, bool keepOpen);
    void refuse(int status) { answer(handler_.plainError(status), false); }
    void drain(std::size_t drained);
    void closeSocket();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    HttpRequest request_;
    std::string peer_;
    HttpHandler& handler_;
    const ConnectionLimits& limits_;
    std::function<void()> onClose_;
    std::size_t bodyBytesSent_ = 0;
    bool idle_ = false, stopping_ = false, closed_ = false, keepAlive_ = false;
};

}  // namespace spin::server
