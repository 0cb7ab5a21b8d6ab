#include "engine/core/MainLoop.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/automation/ScriptRunner.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"

namespace spin {

namespace {

// SPIN_FRAME_STATS=1: says when the first frame is shown, and the process CPU time between
// two presents (every ten seconds and at the end), which is what the desktop benchmark reads.
class FrameStats {
public:
    FrameStats(Log& log, Backend& backend)
        : log_(log), backend_(backend), on_(std::getenv("SPIN_FRAME_STATS")) {}
    ~FrameStats() { report(); }

    void presented() {
        if (!on_) return;
        const double cpu = cpuSeconds();
        if (first_) {
            first_ = false;
            log_.info("first frame presented");
        } else {
            cpu_.push_back(cpu - lastCpu_);
        }
        lastCpu_ = cpu;
        const double now = backend_.clockSeconds();
        if (since_ == 0.0) since_ = now;
        if (now - since_ >= 10.0) {
            report();
            since_ = now;
        }
    }

private:
    static double cpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double percentile(double p) {
        const size_t k = std::min(cpu_.size() - 1, static_cast<size_t>(p * static_cast<double>(cpu_.size())));
        std::nth_element(cpu_.begin(), cpu_.begin() + static_cast<long>(k), cpu_.end());
        return cpu_[k];
    }
    void report() {
        if (cpu_.empty()) return;
        char line[160];
        std::snprintf(line, sizeof line, "frames: %zu presented, CPU per frame p50 %.3f ms, p99 %.3f ms",
                      cpu_.size(), 1000.0 * percentile(0.5), 1000.0 * percentile(0.99));
        log_.info(line);
        cpu_.clear();
    }

    Log& log_;
    Backend& backend_;
    bool on_;
    bool first_ = true;
    double lastCpu_ = 0.0;
    double since_ = 0.0;
    std::vector<double> cpu_;
};

}  // namespace

MainLoopResult runMainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                           bool quitWhenScriptEnds, const std::function<bool()>& interrupted) {
    MainLoopResult result;
    engine.start();
    FrameStats stats(engine.log(), backend);
    std::vector<InputEvent> input;
    double last = backend.clockSeconds();
    double owed = Time::kStep;  // the first frame runs at once
    bool wasSuspended = false;

    auto frame = [&]() -> bool {
        if (script && script->status() == ScriptRunner::Status::Running) {
            auto status = script->beforeFrame(input);
            if (status == ScriptRunner::Status::Failed) {
                result.exitCode = 2;
                return false;
            }
            if (status == ScriptRunner::Status::Quit) return false;
            if (status == ScriptRunner::Status::Finished && quitWhenScriptEnds) return false;
        }
        if (recorder) recorder->frame(input);
        engine.step(input);
        input.clear();
        return !engine.quitRequested();
    };

    for (;;) {
        bool quit = false;
        backend.pollEvents(input, quit);
        if (quit || (interrupted && interrupted())) break;
        if (!backend.paced()) {
            if (!frame()) break;
            backend.present(engine);
            stats.presented();
            continue;
        }
        if (backend.suspended()) {
            // The game stands still; what was pressed meanwhile is stale on return.
            input.clear();
            wasSuspended = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            continue;
        }
        const double now = backend.clockSeconds();
        if (wasSuspended) {
            wasSuspended = false;
            last = now;
            owed = 0.0;
            input.clear();
            engine.ui().cancelPress();  // its release was lost while away
            InputEvent away;
            away.kind = InputEvent::Kind::FocusLost;  // the game may want to pause
            input.push_back(away);
        }
        owed += now - last;
        last = now;
        if (owed > 0.25) owed = 0.25;
        if (owed < Time::kStep) {
            std::this_thread::sleep_for(std::chrono::duration<double>(Time::kStep - owed));
            continue;
        }
        bool running = true;
        while (owed >= Time::kStep && running) {
            running = frame();
            owed -= Time::kStep;
        }
        if (!running) break;
        backend.present(engine);
        stats.presented();
    }
    engine.shutdown();
    return result;
}

}  // namespace spin
