#include "engine/core/MainLoop.hpp"

#include <chrono>
#include <thread>

#include "engine/automation/ScriptRunner.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"

namespace spin {

MainLoopResult runMainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                           bool quitWhenScriptEnds, const std::function<bool()>& interrupted) {
    MainLoopResult result;
    engine.start();
    std::vector<InputEvent> input;
    double last = backend.clockSeconds();
    double owed = 0.0;
    bool wasSuspended = false;

    auto frame = [&]() -> bool {
        if (script && script->status() == ScriptRunner::Status::Running) {
            auto status = script->beforeFrame(input);
            if (status == ScriptRunner::Status::Failed) {
                result.exitCode = 2;
                return false;
            }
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
    }
    engine.shutdown();
    return result;
}

}  // namespace spin
