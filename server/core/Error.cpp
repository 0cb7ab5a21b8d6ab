/*
 * Turns an error into one line of text: errorReport puts the numeric code first, then the name
 * from codeName, then the message and the wait if there are any.
 */
#include "server/core/Error.hpp"

namespace spin::server {

const char* codeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::BadRequest:
            return "BadRequest";
        case ErrorCode::Unauthorized:
            return "Unauthorized";
        case ErrorCode::Forbidden:
            return "Forbidden";
        case ErrorCode::NotFound:
            return "NotFound";
        case ErrorCode::Conflict:
            return "Conflict";
        case ErrorCode::PayloadTooLarge:
            return "PayloadTooLarge";
        case ErrorCode::TooManyRequests:
            return "TooManyRequests";
        case ErrorCode::Internal:
            return "Internal";
        case ErrorCode::Unavailable:
            return "Unavailable";
    }
    // Reached by a value outside the enumerators, which a cast from an integer can give. With no
    // default label, compilers can warn when a new code has no case.
    return "Error";
}

std::string errorReport(const Error& error) {
    std::string report = std::to_string(static_cast<int>(error.code)) + " " + codeName(error.code);
    if (!error.message.empty()) report += ": " + error.message;
    if (error.code == ErrorCode::TooManyRequests && error.retryAfterSeconds > 0)
        report += " (retry after " + std::to_string(error.retryAfterSeconds) + " s)";
    return report;
}

}  // namespace spin::server
