#pragma once
// The social layer's one implementation (platform/Social.hpp): app events appended as JSON
// lines to a file in the data folder, one line an event with its name and the UTC time:
//
//   {"event":"activate_app","time":"2024-05-01T09:30:12.345Z"}
//
// Nothing else is recorded (no identifier, no device data) and nothing is sent anywhere.
// The start succeeds when the file can be opened for appending; a failed start or write is
// logged, and the game goes on without the event.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Social.hpp"

namespace spin {

class Log;
class MainThread;

class LocalEventLog final : public Social {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::string_view kFileName = "events.jsonl";

    LocalEventLog(std::string file, MainThread& mainThread, Log& log, Clock clock = {});

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> onInitComplete) override;
    void activateApp() override;

    const std::string& file() const { return file_; }
    // "2024-05-01T09:30:12.345Z".
    static std::string utcTimestamp(std::chrono::system_clock::time_point t);

private:
    bool append(std::string_view event);

    std::string file_;
    MainThread& mainThread_;
    Log& log_;
    Clock clock_;
    bool initialized_ = false;
};

}  // namespace spin
