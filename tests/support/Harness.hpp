#pragma once
// A headless engine for tests: a fresh data folder, the built asset folder, scenes written
// in the test, frames advanced by hand, and the console log captured.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/core/Engine.hpp"
#include "platform/SceneObject.hpp"

namespace spin::test {

// A data folder that exists for one test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file's whole contents; empty when it cannot be read.
std::string readFile(const std::string& path);

struct HarnessOptions {
    SceneList scenes;                        // empty: one empty scene named "Test"
    std::string dataFolder;                  // empty: a fresh temporary folder
    std::string assetFolder;                 // empty: the built asset folder
    std::vector<std::string> assetOverlays;  // asset folders searched before the built one
    uint64_t seed = 1;
    std::function<void(Runtime&)> onStart;
    AdNetworkFactory adNetwork;  // empty: no advert network
    std::string onlineServer;    // empty: the board embedded in the data folder
    Insets safeInsets;           // of the output, in its pixels
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    Engine& engine() { return *engine_; }
    Runtime& runtime() { return *engine_; }
    RecordingAudioOut& audio() { return static_cast<RecordingAudioOut&>(engine_->audio()); }
    const std::string& dataFolder() const { return engine_->config().dataFolder; }

    void frame(const std::vector<InputEvent>& input = {}) { engine_->step(input); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step();
    }
    // Runs frames for `seconds` of unscaled time.
    void run(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    SceneObject* create(const std::string& name, SceneObject* parent = nullptr) {
        return engine_->create(name, parent);
    }

    const std::vector<std::string>& log() const { return log_; }
    bool logContains(std::string_view piece) const;

private:
    TempFolder temp_;
    std::vector<std::string> log_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace spin::test
