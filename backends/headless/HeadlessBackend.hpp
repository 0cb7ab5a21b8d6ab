#pragma once
// The back end without a window or audio device: input is whatever the automation (or a
// test) injects, sound goes to a recording mixer, frames run as fast as they can, and
// screenshots are drawn in software.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.hpp"
#include "platform/Log.hpp"

namespace spin {

class RecordingAudioOut;
class SoftwareCanvas;

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // Lets the mixer follow the engine's clock and the log reach the engine's listeners.
    void attach(Engine& engine) override;
    // Events handed out by the next pollEvents.
    void inject(const InputEvent& event) { pending_.push_back(event); }

    void pollEvents(std::vector<InputEvent>& out, bool& quit) override;
    void present(Engine&) override {}
    bool screenshot(Engine& engine, const std::string& file, std::string* error) override;
    AudioOut& audio() override;
    RecordingAudioOut& recording();
    bool paced() const override { return false; }
    bool suspended() const override { return false; }
    double clockSeconds() const override;

private:
    Log ownLog_;
    Log* log_ = &ownLog_;
    std::unique_ptr<RecordingAudioOut> audio_;
    std::unique_ptr<SoftwareCanvas> canvas_;
    std::vector<InputEvent> pending_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace spin
