#pragma once
// Automation scripts: one command a line, '#' starts a comment.
//
//   wait SECONDS          run frames for that much unscaled time
//   frames N              run N frames
//   click NAME            activate the active, interactable button with that command name
//   tap                   activate the active scene's tap area once
//   press X Y / move X Y / release X Y    pointer input at a canvas position
//   type TEXT             typed text (the rest of the line)
//   key NAME              a key: Backspace Delete Enter Escape Left Right Home End Tab Space
//                         Up Down PageUp PageDown, and the chords Ctrl+Z Ctrl+Y Ctrl+Shift+Z
//   unfocus               the window loses focus and comes back (heard by the next frame)
//   pref KEY NUMBER       writes a whole number into the preference store (a state to start from)
//   pref KEY "TEXT"       writes a text (what stands between the quotes; no '#')
//   dump prefs [FILE]     every preference as one JSON object (standard output without FILE)
//   dump scene [FILE]     the loaded scenes' object trees as JSON
//   dump state [FILE]     only the game components' fields (counters, budgets, flags) as JSON
//   screenshot FILE.png   the canvas drawn in software at 1080 x 1920
//   quit                  end the run
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Click,
        Tap,
        Press,
        Move,
        Release,
        Type,
        Key,
        Unfocus,
        Pref,
        DumpPrefs,
        DumpScene,
        DumpState,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Frames;
    int line = 0;
    long frames = 0;                       // Wait, Frames
    std::string text;                      // Click name, Type text, Key name, a file
    Vec2 position{};                       // pointer commands
    int32_t value = 0;                     // Pref of a whole number
    std::optional<std::string> textValue;  // Pref of a text
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script; the first bad line is an error naming that line.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError* error);

}  // namespace spin
