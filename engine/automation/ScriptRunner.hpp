#pragma once
// Plays an automation script into the running game, frame by frame.
//
// Input commands (press, move, release, type, key) are queued for the next frame, so a
// recorded script replays frame-exact. click and tap act at once, between two frames, and
// then one frame runs so that their effects settle. dump and screenshot look at the state
// after the frames run so far.
#include <string>
#include <vector>

#include "engine/automation/Script.hpp"
#include "engine/backend/InputEvent.hpp"

namespace spin {

class Engine;

class ScriptRunner {
public:
    // Finished: the commands ran out (a windowed run goes on under the player's hands);
    // Quit: the script said quit, which ends any run.
    enum class Status { Running, Finished, Quit, Failed };

    ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, std::string scriptName);

    // Called before every frame: carries out commands until one asks for frames to run.
    // Appends the next frame's scripted input to `input`.
    Status beforeFrame(std::vector<InputEvent>& input);
    Status status() const { return status_; }
    const std::string& failure() const { return failure_; }

private:
    void fail(const ScriptCommand& c, const std::string& message);
    bool write(const std::string& file, const std::string& text, const ScriptCommand& c);

    Engine& engine_;
    std::vector<ScriptCommand> commands_;
    std::string name_;
    size_t next_ = 0;
    long framesLeft_ = 0;
    std::vector<InputEvent> queued_;
    Status status_ = Status::Running;
    std::string failure_;
};

// Writes the input of a run as a script that replays it.
class InputRecorder {
public:
    explicit InputRecorder(uint64_t seed);
    // Called with each frame's input, before the frame runs.
    void frame(const std::vector<InputEvent>& input);
    // The script so far, ending with quit.
    std::string script() const;

private:
    std::string lines_;
    long idle_ = 0;
};

}  // namespace spin
