/*
 * Appends app events to a local file, one JSON object a line. init opens the file once, which also
 * creates it, and only a successful open sets the flag that activateApp checks before it records.
 * append opens the file anew for each event, so no handle is held between writes.
 */
#include "engine/social/LocalEventLog.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.hpp"
#include "platform/MainThread.hpp"

namespace spin {

LocalEventLog::LocalEventLog(std::string file, MainThread& mainThread, Log& log, Clock clock)
    : file_(std::move(file)), mainThread_(mainThread), log_(log), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void LocalEventLog::init(std::function<void()> onInitComplete) {
    if (!initialized_) {
        std::ofstream out(file_, std::ios::binary | std::ios::app);
        if (out)
            initialized_ = true;
        else
            log_.error("the event log " + file_ + " cannot be opened for writing: " + std::strerror(errno));
    }
    // Posted after a failed open too, so the caller learns the outcome from isInitialized, not
    // from being called back.
    if (onInitComplete) mainThread_.post(std::move(onInitComplete));
}

void LocalEventLog::activateApp() {
    if (!initialized_) {
        log_.warn("app activation not recorded: the event log has not started");
        return;
    }
    append("activate_app");
}

bool LocalEventLog::append(std::string_view event) {
    const nlohmann::json line = {{"event", event}, {"time", utcTimestamp(clock_())}};
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    if (out) return true;
    log_.error("the event \"" + std::string(event) + "\" could not be written to " + file_);
    return false;
}

std::string LocalEventLog::utcTimestamp(std::chrono::system_clock::time_point t) {
    // floor rounds towards the past, so the remainder is 0 to 999 ms even for times before 1970,
    // where a plain cast would leave it negative and spoil the %03d field.
    const auto whole = std::chrono::floor<std::chrono::seconds>(t);
    const int millis =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(t - whole).count());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(whole);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

}  // namespace spin
