/*
 * Writes log lines to standard error when echo is on and hands each one to the listeners, whatever
 * its level.
 */
#include "platform/Log.hpp"

#include <cstdio>

namespace spin {

void Log::write(LogLevel level, std::string_view line) {
    if (echo_) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        // The view need not end in a null byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    // A listener may remove itself while being called.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) fn(level, line);
}

int Log::addListener(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace spin
