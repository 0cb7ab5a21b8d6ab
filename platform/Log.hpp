#pragma once
// The console log. Lines go to standard error and to any listeners (tests read them).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace spin {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warn(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);

    void setEcho(bool toStderr) { echo_ = toStderr; }
    int addListener(Listener l);
    void removeListener(int id);

private:
    bool echo_ = true;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace spin
