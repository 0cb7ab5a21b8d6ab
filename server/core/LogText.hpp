#pragma once
// Text that reaches a log line from outside (a method, a database's message quoting a value)
// is escaped, so that no client can write an escape sequence, a carriage return or a line of
// its own into an operator's terminal or log file.
#include <cstdio>
#include <string>
#include <string_view>

namespace spin::server {

// Printable ASCII as it is; every other byte, and the backslash, as \xHH.
inline std::string logText(std::string_view text, std::size_t maxBytes = 256) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace spin::server
