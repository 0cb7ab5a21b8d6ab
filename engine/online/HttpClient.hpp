#pragma once
// The HTTP client under HttpConnection: one server, keep-alive, time-outs, and a stop that
// another thread may call. It lives in a module of its own (libspinshot-http.so, with
// cpp-httplib and the TLS library behind it, about 4 MB resident), opened the first time a
// request is sent: a run whose board is on the device never loads any of it.
#include <chrono>
#include <memory>
#include <string>

namespace spin {

struct HttpTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds read{10000};
    std::chrono::milliseconds write{10000};
};

struct HttpAnswer {
    bool answered = false;  // false: no answer at all (see `failure`)
    int status = 0;
    std::string body;
    std::string retryAfter;  // the header, when the server sent one
    std::string failure;     // why there was no answer
};

class HttpClient {
public:
    enum class Method { Get, Post, Put };
    virtual ~HttpClient() = default;
    // `authorization` empty: none sent. A body goes as application/json.
    virtual HttpAnswer send(Method method, const std::string& path, const std::string& authorization,
                            const std::string& body) = 0;
    // Ends the request in flight, if any; safe from another thread.
    virtual void stop() = 0;

    // A client of `address` ("http://host[:port]" or "https://..."), the module opened on first
    // use; nullptr with the reason when it cannot be.
    static std::unique_ptr<HttpClient> open(const std::string& address, const HttpTimeouts& timeouts,
                                            std::string* error);
};

// What the module hands out (its one exported function).
using MakeHttpClient = HttpClient* (*)(const char* address, long connectMs, long readMs, long writeMs);

}  // namespace spin
