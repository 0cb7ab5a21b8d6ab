/*
 * Carries out parsed commands between frames, and turns a run's input back into such commands.
 * beforeFrame works through the list until a command leaves a count in framesLeft_, then returns
 * once for each of those frames. Input events wait in queued_ and go out with the first frame that
 * runs after them. A failing command sets status_ through fail, which ends the loop, and later
 * calls return the same status. InputRecorder does the reverse, writing each frame that had input
 * as its events followed by one frame.
 */
#include "engine/automation/ScriptRunner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/automation/Dumps.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"

namespace spin {

ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, std::string scriptName)
    : engine_(engine), commands_(std::move(commands)), name_(std::move(scriptName)) {}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + message;
    engine_.log().error(failure_);
    status_ = Status::Failed;
}

bool ScriptRunner::write(const std::string& file, const std::string& text, const ScriptCommand& c) {
    // Written bytes have reached the file only once the stream is flushed: a full disk shows
    // there, not in the write.
    const bool toStdout = file.empty();
    // Binary mode keeps the line ends as they are on Windows too.
    std::FILE* f = toStdout ? stdout : std::fopen(file.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    // errno is taken right away, since the fclose below may overwrite it.
    int error = ok ? 0 : errno;
    // fclose stands before the test of ok so that an opened file is closed even after a failed
    // write; its own error counts only if nothing failed earlier. Standard output is left open.
    if (f && !toStdout && std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        fail(c, "cannot write " + (toStdout ? std::string("the standard output") : file) + ": " +
                    std::strerror(error));
    return ok;
}

ScriptRunner::Status ScriptRunner::beforeFrame(std::vector<InputEvent>& input) {
    using K = ScriptCommand::Kind;
    while (status_ == Status::Running) {
        // After "press" and "frames 3", this call takes the count from 3 to 2 and hands over the
        // press; the next two calls hand over nothing, and the one after that reads on in the
        // script.
        if (framesLeft_ > 0) {
            --framesLeft_;
            input.insert(input.end(), queued_.begin(), queued_.end());
            queued_.clear();
            return status_;
        }
        if (next_ >= commands_.size()) {
            if (!queued_.empty()) {  // input typed last still reaches the game
                // Asks for one more frame to carry the queue; the call after it finds the queue
                // empty and finishes.
                framesLeft_ = 1;
                continue;
            }
            status_ = Status::Finished;
            break;
        }
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case K::Wait:
            case K::Frames:
                // A count of 0 runs no frame: the loop goes straight on to the next command and
                // queued input keeps waiting.
                framesLeft_ = c.frames;
                break;
            case K::Press:
            case K::Move:
            case K::Release: {
                InputEvent e;
                e.kind = c.kind == K::Press  ? InputEvent::Kind::PointerDown
                         : c.kind == K::Move ? InputEvent::Kind::PointerMove
                                             : InputEvent::Kind::PointerUp;
                e.position = c.position;
                queued_.push_back(e);
                break;
            }
            case K::Type: {
                InputEvent e;
                e.kind = InputEvent::Kind::Text;
                e.text = c.text;
                queued_.push_back(e);
                break;
            }
            case K::Key: {
                InputEvent e;
                e.kind = InputEvent::Kind::Key;
                e.key = keyFromName(c.text);
                queued_.push_back(e);
                break;
            }
            case K::Unfocus: {
                InputEvent e;
                e.kind = InputEvent::Kind::FocusLost;
                queued_.push_back(e);
                break;
            }
            case K::Click: {
                std::string why;
                // This acts before any input still in the queue: a press on the line above reaches
                // the game only with the frame asked for here.
                if (!engine_.ui().click(c.text, &why))
                    fail(c, "click " + c.text + ": " + why);
                else
                    framesLeft_ = 1;
                break;
            }
            case K::Tap: {
                std::string why;
                if (!engine_.ui().tap(&why))
                    fail(c, "tap: " + why);
                else
                    framesLeft_ = 1;
                break;
            }
            case K::Pref:
                // Tests whether a text was given, not whether it is empty, so an empty text is
                // written as a text and not as the number 0.
                if (c.textValue)
                    engine_.prefs().writeText(c.text, *c.textValue);
                else
                    engine_.prefs().writeInt(c.text, c.value);
                break;
            case K::DumpPrefs:
                // The result can be ignored, because write has already called fail and the loop
                // stops on the status.
                write(c.text, dumpPreferences(engine_.prefs()), c);
                break;
            case K::DumpScene:
                write(c.text, dumpScenes(engine_), c);
                break;
            case K::DumpState:
                write(c.text, dumpState(engine_), c);
                break;
            case K::Screenshot: {
                std::string why;
                if (!engine_.backend())
                    fail(c, "screenshot: no back end to draw with");
                else if (!engine_.backend()->screenshot(engine_, c.text, &why))
                    fail(c, "screenshot: " + why);
                break;
            }
            case K::Quit:
                // Ends the loop without handing over the queue, so input with no frame between it
                // and quit is dropped.
                status_ = Status::Quit;
                break;
        }
    }
    return status_;
}

// The seed goes into a '#' line, which the parser skips: it is a note for whoever replays the
// script, not a command.
InputRecorder::InputRecorder(uint64_t seed) {
    lines_ = "# Recorded input; replay with: spinshot --seed " + std::to_string(seed) + " --script FILE\n";
}

// Runs of empty frames are only counted, and written as one line when input comes. Two empty
// frames, a press and three empty frames give "frames 2", the press, "frames 1", and then "frames
// 3" from script().
void InputRecorder::frame(const std::vector<InputEvent>& input) {
    if (input.empty()) {
        ++idle_;
        return;
    }
    if (idle_ > 0) lines_ += "frames " + std::to_string(idle_) + "\n";
    idle_ = 0;
    char buf[96];
    for (const InputEvent& e : input) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
            case InputEvent::Kind::PointerMove:
            case InputEvent::Kind::PointerUp: {
                const char* verb = e.kind == InputEvent::Kind::PointerDown   ? "press"
                                   : e.kind == InputEvent::Kind::PointerMove ? "move"
                                                                             : "release";
                // Positions are rounded to two decimals, so a replayed pointer can differ from the
                // recorded one by up to about 0.005.
                std::snprintf(buf, sizeof buf, "%s %.2f %.2f\n", verb, e.position.x, e.position.y);
                lines_ += buf;
                break;
            }
            case InputEvent::Kind::Text:
                // One line a command: a typed line break cannot be written as text.
                if (e.text.find('\n') == std::string::npos) lines_ += "type " + e.text + "\n";
                break;
            case InputEvent::Kind::Key:
                lines_ += std::string("key ") + keyName(e.key) + "\n";
                break;
            case InputEvent::Kind::FocusLost:
                lines_ += "unfocus\n";
                break;
            case InputEvent::Kind::Wheel:
                // The frame still counts: one with nothing but wheel input adds its "frames 1"
                // below, so later input keeps its place.
                break;  // not part of the script language
        }
    }
    lines_ += "frames 1\n";
}

// Adds the idle frames not yet written to a copy and changes no state, so it can be called in the
// middle of a run and again later.
std::string InputRecorder::script() const {
    std::string out = lines_;
    if (idle_ > 0) out += "frames " + std::to_string(idle_) + "\n";
    return out + "quit\n";
}

}  // namespace spin
