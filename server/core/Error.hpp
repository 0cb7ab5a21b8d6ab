#pragma once
// Errors of the leaderboard service: a code that is also the HTTP status the front answers
// with, and a message meant for logs and error reports (never for identifiers or tokens).
#include <string>
#include <utility>
#include <variant>

namespace spin::server {

enum class ErrorCode : int {
    BadRequest = 400,       // malformed or out-of-range input
    Unauthorized = 401,     // missing, tampered with or expired session token
    Forbidden = 403,        // a valid token writing for another player
    NotFound = 404,         // no such player, statistic or route
    Conflict = 409,         // a write against a statistic version that is not the current one
    PayloadTooLarge = 413,  // a request body over the limit
    TooManyRequests = 429,  // over the rate limit; retryAfterSeconds says when to come back
    Internal = 500,
    Unavailable = 503,  // the store cannot be reached
};

struct Error {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    int retryAfterSeconds = 0;  // only for TooManyRequests
};

// The one-line report a client shows or logs for a failed call, e.g.
// "429 TooManyRequests: rate limit reached (retry after 3 s)".
std::string errorReport(const Error& error);
const char* codeName(ErrorCode code);

// A value or the error that prevented it. Small on purpose: the service's callers only ever
// test, then take one of the two.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

inline Error fail(ErrorCode code, std::string message) { return Error{code, std::move(message), 0}; }

}  // namespace spin::server
