// libspinshot-http.so: the HTTP client of engine/online/HttpClient.hpp over cpp-httplib, built
// as a module so that cpp-httplib and the TLS library load only when a request is sent.
#include <httplib.h>

#include "engine/online/HttpClient.hpp"

namespace spin {
namespace {

// Holds a single httplib client for its whole life, so with keep-alive on, later requests can
// reuse the open connection.
class HttplibClient final : public HttpClient {
public:
    HttplibClient(const std::string& address, long connectMs, long readMs, long writeMs) : client_(address) {
        client_.set_connection_timeout(std::chrono::milliseconds(connectMs));
        client_.set_read_timeout(std::chrono::milliseconds(readMs));
        client_.set_write_timeout(std::chrono::milliseconds(writeMs));
        client_.set_keep_alive(true);
    }

    HttpAnswer send(Method method, const std::string& path, const std::string& authorization,
                    const std::string& body) override {
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        // Get carries no body, so `body` is ignored for it; a method that is neither Get nor Post
        // goes out as a Put.
        httplib::Result res = method == Method::Get    ? client_.Get(path, headers)
                              : method == Method::Post ? client_.Post(path, headers, body, "application/json")
                                                       : client_.Put(path, headers, body, "application/json");
        HttpAnswer a;
        // An empty Result means that no HTTP response arrived. An error status such as 503 is
        // still a response and goes on below with its status and body.
        if (!res) {
            a.failure = httplib::to_string(res.error());
            return a;
        }
        a.answered = true;
        a.status = res->status;
        if (res->has_header("Retry-After")) a.retryAfter = res->get_header_value("Retry-After");
        a.body = std::move(res->body);
        return a;
    }

    // Closes the client's socket, which makes a send blocked on another thread return with a
    // failure.
    void stop() override { client_.stop(); }

private:
    httplib::Client client_;
};

}  // namespace
}  // namespace spin

// C linkage keeps the name unmangled, so it can be looked up by name in the loaded module. The
// caller owns the returned object.
extern "C" __attribute__((visibility("default"))) spin::HttpClient* spin_make_http_client(const char* address,
                                                                                          long connectMs,
                                                                                          long readMs,
                                                                                          long writeMs) {
    // No exception may cross the C interface, so a failed construction becomes nullptr.
    try {
        return new spin::HttplibClient(address, connectMs, readMs, writeMs);
    } catch (...) {
        return nullptr;
    }
}
