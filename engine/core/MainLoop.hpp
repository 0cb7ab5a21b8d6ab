#pragma once
// Runs the engine on a back end until the user, the game or the script ends it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/InputEvent.hpp"

namespace spin {

class Engine;
class Backend;
class ScriptRunner;
class InputRecorder;

struct MainLoopResult {
    int exitCode = 0;
};

// One turn of the loop at a time, for whoever owns the clock: a desktop runs turns back to
// back and sleeps in between (runMainLoop), a browser runs one at each of its frame
// callbacks.
//
// Paced back ends step at 60 frames a second of wall-clock time (several steps after a slow
// turn, at most a quarter of a second's worth); unpaced ones step once a turn. While the back
// end is suspended nothing steps, and input that arrived meanwhile is dropped; on return the
// game hears that focus was lost.
class MainLoop {
public:
    // Starts the engine (scene 0).
    MainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
             bool quitWhenScriptEnds);
    // Shuts the engine down, if finish() has not.
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Polls input, steps the frames that are due and presents. Returns the seconds until the
    // next frame is due (0: at once), or a negative number once the run has ended.
    double turn();
    // Ends the run: the engine shuts down (the store commits). Idempotent.
    MainLoopResult finish();
    bool ended() const { return ended_; }
    // Plays `script` from the next frame on, in place of the one given (nullptr: none).
    void setScript(ScriptRunner* script) { script_ = script; }

private:
    class FrameStats;
    bool frame();
    void present();

    Engine& engine_;
    Backend& backend_;
    ScriptRunner* script_;
    InputRecorder* recorder_;
    bool quitWhenScriptEnds_;
    std::unique_ptr<FrameStats> stats_;
    std::vector<InputEvent> input_;
    double last_ = 0.0;
    double owed_ = 0.0;
    bool wasSuspended_ = false;
    bool ended_ = false;
    bool finished_ = false;
    MainLoopResult result_;
};

// Turns until the run ends, sleeping between them. `interrupted` is asked once a turn; true
// ends the run as a quit would.
MainLoopResult runMainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                           bool quitWhenScriptEnds, const std::function<bool()>& interrupted = {});

}  // namespace spin
