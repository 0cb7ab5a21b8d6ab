// The browser's HTTP client: the page's own requests, made blocking, which the browser allows
// on a worker thread only (the online worker is one). The browser keeps connections alive by
// itself, and the server must allow the page's origin (CORS) for an answer to be readable: a
// server that refuses, cannot be reached or does not allow the page reads as no answer, since
// the browser does not tell which.
#include "engine/online/HttpClient.hpp"

#include <emscripten/fetch.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <vector>

namespace spin {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of one field of the raw header block ("Name: value\r\n..."), or "".
std::string field(const std::string& headers, const std::string& name) {
    for (size_t at = 0; at < headers.size();) {
        size_t end = headers.find("\r\n", at);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && lower(line.substr(0, colon)) == name) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            return line.substr(v);
        }
        at = end + 2;
    }
    return {};
}

class FetchClient final : public HttpClient {
public:
    FetchClient(std::string address, const HttpTimeouts& timeouts)
        : address_(std::move(address)),
          // The browser has one time-out for the whole request.
          timeoutMs_(static_cast<unsigned long>(
              (timeouts.connect + std::max(timeouts.read, timeouts.write)).count())) {
        while (!address_.empty() && address_.back() == '/') address_.pop_back();
    }

    HttpAnswer send(Method method, const std::string& path, const std::string& authorization,
                    const std::string& body) override {
        HttpAnswer a;
        // A waiting request cannot be broken off in the browser: it ends by its time-out. After
        // a stop, nothing more is sent.
        if (stopped_) {
            a.failure = "the game is leaving";
            return a;
        }
        std::vector<const char*> headers;
        if (!authorization.empty()) headers.insert(headers.end(), {"Authorization", authorization.c_str()});
        if (method != Method::Get) headers.insert(headers.end(), {"Content-Type", "application/json"});
        headers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s",
                      method == Method::Get    ? "GET"
                      : method == Method::Post ? "POST"
                                               : "PUT");
        attr.attributes =
            EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
        attr.requestHeaders = headers.data();
        attr.timeoutMSecs = timeoutMs_;
        if (method != Method::Get) {
            attr.requestData = body.data();
            attr.requestDataSize = body.size();
        }
        const std::string url = address_ + path;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) {
            a.failure = "the browser would not send the request";
            return a;
        }
        if (fetch->status == 0) {
            a.failure = "no answer (refused, unreachable, timed out, or the page's origin is not allowed)";
            emscripten_fetch_close(fetch);
            return a;
        }
        a.answered = true;
        a.status = fetch->status;
        if (fetch->data) a.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        std::string raw(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
        a.retryAfter = field(raw, "retry-after");
        emscripten_fetch_close(fetch);
        return a;
    }

    void stop() override { stopped_ = true; }

private:
    std::string address_;
    unsigned long timeoutMs_;
    std::atomic<bool> stopped_{false};
};

}  // namespace

std::unique_ptr<HttpClient> HttpClient::open(const std::string& address, const HttpTimeouts& timeouts,
                                             std::string*) {
    return std::make_unique<FetchClient>(address, timeouts);
}

}  // namespace spin
