// A recorded run replays frame-exact: the script the recorder writes hands the same input to
// the same frames.
#include <gtest/gtest.h>

#include "engine/automation/Script.hpp"
#include "engine/automation/ScriptRunner.hpp"
#include "support/Harness.hpp"

using namespace spin;

namespace {
// Text and key keep their defaults here, and the final comparison checks those fields for pointer
// events too.
InputEvent pointer(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    return e;
}
}  // namespace

TEST(Recorder, ItsScriptReplaysTheSameInputOnTheSameFrames) {
    using K = InputEvent::Kind;
    // Frame by frame: what a player did.
    std::vector<std::vector<InputEvent>> played(40);
    // Frames without an entry stay empty and still count: 5 to 29 are idle, and 37 to 39 make the
    // replay last past the final event.
    played[3] = {pointer(K::PointerDown, 10.5f, -20.25f)};
    played[4] = {pointer(K::PointerMove, 12, -22), pointer(K::PointerUp, 12, -22)};
    InputEvent typed;
    typed.kind = K::Text;
    typed.text = "Ann # 1";
    InputEvent enter;
    enter.kind = K::Key;
    enter.key = InputEvent::Key::Enter;
    played[30] = {typed, enter};
    // Space in play arrives as a key and as typed text; a trip away from the window follows.
    InputEvent space;
    space.kind = K::Key;
    space.key = InputEvent::Key::Space;
    InputEvent spaceText;
    spaceText.kind = K::Text;
    spaceText.text = " ";
    InputEvent away;
    away.kind = K::FocusLost;
    played[34] = {space, spaceText};
    played[36] = {away};

    InputRecorder recorder(7);
    // One call per played frame, empty ones included, so the position in the run gives the frame
    // number.
    for (auto& frame : played) recorder.frame(frame);
    ScriptError err;
    auto commands = parseScript(recorder.script(), &err);
    ASSERT_TRUE(commands) << err.line << ": " << err.message;

    spin::test::Harness h;
    ScriptRunner runner(h.engine(), std::move(*commands), "recorded");
    std::vector<std::vector<InputEvent>> replayed;
    for (;;) {
        std::vector<InputEvent> input;
        // Any status but Running ends the loop without counting that frame, so a script that stops
        // early shows up in the size check below.
        if (runner.beforeFrame(input) != ScriptRunner::Status::Running) break;
        replayed.push_back(input);
        h.frame(input);
    }
    // Must stop the test on a mismatch, because the loops index replayed with the bounds of
    // played.
    ASSERT_EQ(replayed.size(), played.size());
    for (size_t f = 0; f < played.size(); ++f) {
        ASSERT_EQ(replayed[f].size(), played[f].size()) << "frame " << f;
        for (size_t i = 0; i < played[f].size(); ++i) {
            EXPECT_EQ(replayed[f][i].kind, played[f][i].kind) << "frame " << f;
            // Positions are compared with a tolerance after the trip through the script: for
            // -20.25, a replayed -20.245 passes and -20.2 fails.
            EXPECT_NEAR(replayed[f][i].position.x, played[f][i].position.x, 0.01f);
            EXPECT_NEAR(replayed[f][i].position.y, played[f][i].position.y, 0.01f);
            EXPECT_EQ(replayed[f][i].text, played[f][i].text);
            EXPECT_EQ(replayed[f][i].key, played[f][i].key);
        }
    }
}
