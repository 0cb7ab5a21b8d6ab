/*
 * Drives the engine from the back end's clock. A paced turn polls input, adds the time passed to
 * what is owed, pays that off in fixed steps and presents once, however many steps ran; an unpaced
 * turn takes one step and presents. Input gathers in one list that each step uses up. Once a turn
 * has ended the run, later turns do nothing, and finish() shuts the engine down a single time,
 * from the destructor if nobody called it.
 */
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

// SPIN_FRAME_STATS=1: says when the first frame is shown, and the process CPU time between
// two presents (every ten seconds, or every SPIN_FRAME_STATS_EVERY seconds, and at the end),
// which is what the desktop benchmark reads.
class MainLoop::FrameStats {
public:
    FrameStats(Log& log, Backend& backend)
        : log_(log), backend_(backend), on_(std::getenv("SPIN_FRAME_STATS")) {
        if (const char* every = std::getenv("SPIN_FRAME_STATS_EVERY"); every && std::atof(every) > 0.0)
            every_ = std::atof(every);
    }
    ~FrameStats() { report(); }

    void presented() {
        if (!on_) return;
        const double cpu = cpuSeconds();
        // The first present only sets the baseline, as there is no earlier reading to subtract.
        if (first_) {
            first_ = false;
            log_.info("first frame presented");
        } else {
            cpu_.push_back(cpu - lastCpu_);
        }
        lastCpu_ = cpu;
        const double now = backend_.clockSeconds();
        if (since_ == 0.0) since_ = now;
        if (now - since_ >= every_) {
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
    // Needs at least one sample, or size() - 1 would wrap around; report() returns early on none.
    // With 10 samples, 0.5 picks index 5 and 0.99 picks index 9. The samples get reordered, which
    // the percentiles do not depend on.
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
    double every_ = 10.0;  // seconds between two reports
    bool first_ = true;
    double lastCpu_ = 0.0;
    double since_ = 0.0;
    std::vector<double> cpu_;
};

MainLoop::MainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                   bool quitWhenScriptEnds)
    : engine_(engine),
      backend_(backend),
      script_(script),
      recorder_(recorder),
      quitWhenScriptEnds_(quitWhenScriptEnds) {
    engine_.start();
    stats_ = std::make_unique<FrameStats>(engine_.log(), backend_);
    // Read after the engine has started, so the time spent starting is not owed as frames.
    last_ = backend_.clockSeconds();
    owed_ = Time::kStep;  // the first frame runs at once
}

MainLoop::~MainLoop() { finish(); }

bool MainLoop::frame() {
    if (script_ && script_->status() == ScriptRunner::Status::Running) {
        // The script gets the input list before the recorder does, so the recorder is handed the
        // same list the engine then steps with. A failed or quitting script ends the run without
        // another step.
        auto status = script_->beforeFrame(input_);
        if (status == ScriptRunner::Status::Failed) {
            result_.exitCode = 2;
            return false;
        }
        if (status == ScriptRunner::Status::Quit) return false;
        if (status == ScriptRunner::Status::Finished && quitWhenScriptEnds_) return false;
    }
    if (recorder_) recorder_->frame(input_);
    engine_.step(input_);
    // Several steps may run in one turn; clearing here keeps the later ones from seeing the same
    // events again.
    input_.clear();
    return !engine_.quitRequested();
}

void MainLoop::present() {
    backend_.present(engine_);
    stats_->presented();
}

double MainLoop::turn() {
    if (ended_) return -1.0;
    bool quit = false;
    backend_.pollEvents(input_, quit);
    if (quit) {
        ended_ = true;
        return -1.0;
    }
    if (!backend_.paced()) {
        if (!frame()) {
            ended_ = true;
            return -1.0;
        }
        present();
        return 0.0;
    }
    if (backend_.suspended()) {
        // The game stands still; what was pressed meanwhile is stale on return.
        input_.clear();
        wasSuspended_ = true;
        return 0.03;
    }
    const double now = backend_.clockSeconds();
    if (wasSuspended_) {
        wasSuspended_ = false;
        last_ = now;
        // Time spent away is not played back. With nothing owed this turn takes no step, so the
        // focus event pushed below waits in the list for the next one.
        owed_ = 0.0;
        input_.clear();
        engine_.ui().cancelPress();  // its release was lost while away
        InputEvent away;
        away.kind = InputEvent::Kind::FocusLost;  // the game may want to pause
        input_.push_back(away);
    }
    owed_ += now - last_;
    last_ = now;
    // After a 2 second stall only 0.25 seconds are made up and the rest is dropped. Below the cap,
    // remainders carry over: at 60 steps a second, 0.04 seconds runs two steps and leaves about
    // 0.007.
    if (owed_ > 0.25) owed_ = 0.25;
    if (owed_ < Time::kStep) return Time::kStep - owed_;
    bool running = true;
    while (owed_ >= Time::kStep && running) {
        running = frame();
        owed_ -= Time::kStep;
    }
    if (!running) {
        ended_ = true;
        return -1.0;
    }
    present();
    return 0.0;
}

MainLoopResult MainLoop::finish() {
    ended_ = true;
    if (!finished_) {
        finished_ = true;
        // Its destructor logs the last report, so it goes while the engine is still up.
        stats_.reset();
        engine_.shutdown();
    }
    return result_;
}

MainLoopResult runMainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                           bool quitWhenScriptEnds, const std::function<bool()>& interrupted) {
    MainLoop loop(engine, backend, script, recorder, quitWhenScriptEnds);
    while (!(interrupted && interrupted())) {
        const double wait = loop.turn();
        if (wait < 0.0) break;
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    // Called here and not left to the destructor, because the exit code comes from it.
    return loop.finish();
}

}  // namespace spin
