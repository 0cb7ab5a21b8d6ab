#pragma once
// Runs the engine on a back end until the user, the game or the script ends it.
#include <functional>
#include <string>

namespace spin {

class Engine;
class Backend;
class ScriptRunner;
class InputRecorder;

struct MainLoopResult {
    int exitCode = 0;
};

// Paced back ends step at 60 frames a second of wall-clock time (several steps after a slow
// frame, at most a quarter of a second's worth); unpaced ones step flat out. While the back
// end is suspended nothing steps, and input that arrived meanwhile is dropped.
// `interrupted` is asked once a frame; true ends the run as a quit would.
MainLoopResult runMainLoop(Engine& engine, Backend& backend, ScriptRunner* script, InputRecorder* recorder,
                           bool quitWhenScriptEnds, const std::function<bool()>& interrupted = {});

}  // namespace spin
