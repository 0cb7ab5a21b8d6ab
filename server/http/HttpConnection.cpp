#include "server/http/HttpConnection.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <limits>

#include "server/http/BodyDecoding.hpp"

namespace spin::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::string_view view(beast::string_view s) { return {s.data(), s.size()}; }

// Chunk framing may make a body longer on the wire than it is; a client that needs more than
// this for its few kilobytes is sending framing, not a body.
std::size_t maxBytesOnWire(std::size_t maxBody) { return 2 * maxBody + 1024; }

// What a refused client may still send after its answer is read and dropped, for a moment,
// so that closing on unread bytes does not reset the connection before the answer arrives.
constexpr std::size_t kDrainBytes = 64 * 1024;
constexpr std::chrono::milliseconds kDrainTime{1000};

}  // namespace

HttpConnection::HttpConnection(tcp::socket socket, std::string peer, HttpHandler& handler,
                               const ConnectionLimits& limits, std::function<void()> onClose)
    : stream_(std::move(socket)),
      buffer_(limits.maxHeaderBytes + maxBytesOnWire(limits.maxBodyBytes)),
      peer_(std::move(peer)),
      handler_(handler),
      limits_(limits),
      onClose_(std::move(onClose)) {}

HttpConnection::~HttpConnection() {
    if (onClose_) onClose_();
}

void HttpConnection::start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readRequest(); });
}

void HttpConnection::stopWhenIdle() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->stopping_ = true;
        if (self->idle_) self->closeSocket();
    });
}

void HttpConnection::readRequest() {
    if (stopping_ || closed_) return closeSocket();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    // Content-Length is judged with the head, not by the parser. (Not boost::none: this Beast
    // takes an empty limit for a limit of zero.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    request_ = HttpRequest{};
    request_.peer = peer_;
    bodyBytesSent_ = 0;
    if (buffer_.size() > 0) {  // a pipelined request is already here
        request_.started = Clock::now();
        return readHead();
    }
    idle_ = true;
    stream_.expires_after(limits_.idleTimeout);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                self->idle_ = false;
                                if (ec) return self->closeSocket();  // idle too long, gone, or stopping
                                self->buffer_.commit(n);
                                self->request_.started = Clock::now();
                                self->readHead();
                            });
}

void HttpConnection::readHead() {
    stream_.expires_at(request_.started + limits_.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                if (!ec) return self->onHead();
                                if (ec == beast::error::timeout) {
                                    // The stream has closed the socket: the slow client is only logged.
                                    self->handler_.answered(self->request_, self->handler_.plainError(408));
                                    return self->closeSocket();
                                }
                                if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
                                    return self->refuse(431);
                                if (ec == http::error::end_of_stream || ec == net::error::eof ||
                                    ec == net::error::operation_aborted || ec == net::error::connection_reset)
                                    return self->closeSocket();
                                self->refuse(400);
                            });
}

void HttpConnection::onHead() {
    auto& head = parser_->get();
    request_.method = std::string(view(head.method_string()));
    std::string_view target = view(head.target());
    std::size_t q = target.find('?');
    request_.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) request_.query = std::string(target.substr(q + 1));
    request_.authorization = std::string(view(head[http::field::authorization]));
    request_.forwardedFor = std::string(view(head["X-Forwarded-For"]));
    request_.origin = std::string(view(head[http::field::origin]));
    request_.preflightMethod = std::string(view(head[http::field::access_control_request_method]));
    keepAlive_ = head.keep_alive();

    // Only plain chunking frames a body this server can find the end of.
    auto te = head.find(http::field::transfer_encoding);
    if (te != head.end() && !(parser_->chunked() && beast::iequals(te->value(), "chunked")))
        return refuse(400);
    auto encoding = bodyEncoding(view(head[http::field::content_encoding]));
    if (!encoding) return refuse(415);
    auto length = parser_->content_length();
    if (length && *length > limits_.maxBodyBytes) return refuse(413);
    bool hasBody = parser_->chunked() || (length && *length > 0);

    if (auto refusal = handler_.admit(request_)) return answer(std::move(*refusal), keepAlive_ && !hasBody);
    if (!hasBody) return onBody();

    parser_->body_limit(limits_.maxBodyBytes);
    auto deadline = Clock::now() + limits_.bodyTimeout;
    if (beast::iequals(head[http::field::expect], "100-continue")) {
        auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, head.version());
        stream_.expires_after(limits_.writeTimeout);
        return http::async_write(
            stream_, *go, [self = shared_from_this(), go, deadline](beast::error_code ec, std::size_t) {
                if (ec) return self->closeSocket();
                self->stream_.expires_at(deadline);
                self->readBody();
            });
    }
    stream_.expires_at(deadline);
    readBody();
}

void HttpConnection::readBody() {
    http::async_read_some(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->bodyBytesSent_ += n;
                              if (ec == beast::error::timeout) {
                                  self->handler_.answered(self->request_, self->handler_.plainError(408));
                                  return self->closeSocket();
                              }
                              if (ec == http::error::body_limit || ec == http::error::buffer_overflow ||
                                  self->bodyBytesSent_ > maxBytesOnWire(self->limits_.maxBodyBytes))
                                  return self->refuse(413);
                              if (ec == http::error::end_of_stream || ec == net::error::eof ||
                                  ec == net::error::operation_aborted || ec == net::error::connection_reset)
                                  return self->closeSocket();
                              if (ec) return self->refuse(400);
                              if (!self->parser_->is_done()) return self->readBody();
                              self->onBody();
                          });
}

void HttpConnection::onBody() {
    auto& head = parser_->get();
    auto encoding = bodyEncoding(view(head[http::field::content_encoding])).value_or(BodyEncoding::Identity);
    DecodedBody decoded = decodeBody(encoding, head.body(), limits_.maxBodyBytes);
    if (decoded.outcome == DecodedBody::Outcome::TooLarge) return refuse(413);
    if (decoded.outcome == DecodedBody::Outcome::Malformed) return refuse(400);
    request_.body = std::move(decoded.text);
    head.body().clear();
    dispatch();
}

void HttpConnection::dispatch() {
    handler_.handle(request_, [self = shared_from_this(), keep = keepAlive_](HttpAnswer a) {
        net::post(self->stream_.get_executor(),
                  [self, keep, a = std::move(a)]() mutable { self->answer(std::move(a), keep); });
    });
}

void HttpConnection::answer(HttpAnswer a, bool keepOpen) {
    if (closed_) return;
    handler_.answered(request_, a);
    unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
    auto res =
        std::make_shared<http::response<http::string_body>>(static_cast<http::status>(a.status), version);
    res->set(http::field::content_type, "application/json");
    if (a.retryAfterSeconds > 0) res->set(http::field::retry_after, std::to_string(a.retryAfterSeconds));
    for (auto& [name, value] : a.fields) res->set(name, value);
    if (!request_.allowedOrigin.empty()) {
        res->set(http::field::access_control_allow_origin, request_.allowedOrigin);
        res->set(http::field::access_control_expose_headers, "Retry-After");
        res->set(http::field::vary, "Origin");
    }
    res->body() = std::move(a.body);
    res->keep_alive(keepOpen && !stopping_);
    res->prepare_payload();
    stream_.expires_after(limits_.writeTimeout);
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res, keepOpen](beast::error_code ec, std::size_t) {
                          if (ec) return self->closeSocket();
                          if (res->keep_alive()) return self->readRequest();
                          if (keepOpen) return self->closeSocket();  // stopping: the client sent nothing more
                          // Refused: what the client still sends is read and dropped for a moment before the
                          // close.
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          self->buffer_.clear();
                          self->stream_.expires_after(kDrainTime);
                          self->drain(0);
                      });
}

void HttpConnection::drain(std::size_t drained) {
    if (drained > kDrainBytes) return closeSocket();
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this(), drained](beast::error_code ec, std::size_t n) {
                                if (ec) return self->closeSocket();
                                self->drain(drained + n);
                            });
}

void HttpConnection::closeSocket() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
}

}  // namespace spin::server
