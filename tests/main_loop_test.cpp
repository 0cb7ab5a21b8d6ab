// The main loop on a paced back end whose clock the test holds still.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/MainLoop.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

// A window stand-in: paced, its clock stands still, and it closes after `polls` rounds of
// the loop.
class HeldClockBackend final : public Backend {
public:
    explicit HeldClockBackend(int polls) : polls_(polls), audio_(log_) {}

    void attach(Engine&) override {}
    void pollEvents(std::vector<InputEvent>&, bool& quit) override { quit = ++polled_ > polls_; }
    void present(Engine&) override { ++presents; }
    bool screenshot(Engine&, const std::string&, std::string*) override { return false; }
    AudioOut& audio() override { return audio_; }
    bool paced() const override { return true; }
    bool suspended() const override { return false; }
    double clockSeconds() const override { return 100.0; }

    int presents = 0;

private:
    int polls_;
    int polled_ = 0;
    Log log_;
    RecordingAudioOut audio_;
};

EngineConfig emptyGame(const TempFolder& data) {
    EngineConfig c;
    c.dataFolder = data.path();
    c.assetFolder = SPIN_TEST_ASSET_DIR;
    c.echoLog = false;
    c.scenes = {{"Test", [](Scene&, Runtime&) {}}};
    return c;
}

TEST(MainLoop, ShowsTheFirstFrameBeforeAnyTimeHasPassed) {
    TempFolder data;
    HeldClockBackend window(3);
    Engine engine(emptyGame(data), &window);
    runMainLoop(engine, window, nullptr, nullptr, false);
    // The clock never moves: a loop that waited one step before the first frame would poll
    // and sleep, and show nothing.
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(engine.time().frameCount(), 1);
}

}  // namespace
}  // namespace spin::test
