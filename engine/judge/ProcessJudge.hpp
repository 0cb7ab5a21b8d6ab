#pragma once
// The stage judge behind platform/StageJudge.hpp: a program of its own (the stage tool's
// verdict command, `spinshot-stage verdict -`) that reads the stage on its standard input
// and writes the verdict as lines of JSON (tools/stage/StageVerdict.hpp). A worker thread
// starts it, feeds it, reads it and waits for it; each line it reads grows the verdict, which
// it posts to the main thread.
//
// The program runs in a process group of its own, and everything it starts runs in it too:
// dropping a judging (a newer stage, cancel, the engine going down) kills the whole group at
// once, so that no search outlives the stage it was for.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/StageJudge.hpp"

namespace spin {

class MainThread;

class ProcessJudge final : public StageJudge {
public:
    struct Settings {
        std::string program;                 // the stage tool
        std::vector<std::string> arguments;  // its arguments; the stage comes on standard input
        double timeoutSeconds = 180.0;       // a judging still running after this is given up
    };

    ProcessJudge(Settings settings, MainThread& mainThread);
    ~ProcessJudge() override;

    static StageJudgeFactory factory(Settings settings);
    // The stage tool's verdict command at `program` with its usual settings.
    static Settings stageTool(std::string program);
    // Where the stage tool is: installed with the game (lib/spinshot under the binary's
    // prefix), or where the build put it.
    static std::string findStageTool();

    bool available() const override;
    Ticket judge(std::string stageText, Update update) override;
    void cancel(Ticket ticket) override;
    // Waits until the judging under way (if any) has posted its last update.
    void settle() override;

    // Reads one line of the program into the verdict; false when it is not one of its lines.
    static bool readLine(const std::string& line, StageVerdict& verdict);

private:
    struct Request {
        Ticket ticket = 0;
        std::string text;
        Update update;
    };
    void work();
    void run(const Request& request);
    void post(const Request& request, const StageVerdict& verdict);
    // The running program's process group is killed when this judging is no longer wanted.
    bool wanted(Ticket ticket) const;

    Settings settings_;
    MainThread& mainThread_;
    // Shared with the callbacks posted, which check it again on the main thread: an update
    // from a judging dropped meanwhile is not delivered.
    std::shared_ptr<std::atomic<Ticket>> current_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Request> next_;
    bool busy_ = false;
    bool stopping_ = false;
    Ticket lastTicket_ = 0;
    std::thread worker_;
};

}  // namespace spin
