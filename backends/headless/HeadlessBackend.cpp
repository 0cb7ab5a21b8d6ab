/*
 * Hands injected events to the engine, records its sound and has a software canvas draw
 * screenshots. Until attach the mixer holds the back end's own log; attach replaces it with one
 * that follows the engine's clock.
 */
#include "backends/headless/HeadlessBackend.hpp"

#include "backends/painter/SoftwareCanvas.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/core/Engine.hpp"

namespace spin {

HeadlessBackend::HeadlessBackend() : audio_(std::make_unique<RecordingAudioOut>(ownLog_)) {}
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::attach(Engine& engine) {
    log_ = &engine.log();
    Engine* e = &engine;
    // This destroys the previous mixer, so references taken earlier from audio() or recording()
    // dangle. The lambdas keep a plain pointer, so the engine must outlive their use.
    audio_ = std::make_unique<RecordingAudioOut>(
        engine.log(), [e] { return e->time().unscaledTime(); }, [e] { return e->time().frameCount(); });
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out, bool& quit) {
    quit = false;
    // Appended after whatever out already holds; the clear below makes each event arrive once.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool HeadlessBackend::screenshot(Engine& engine, const std::string& file, std::string* error) {
    if (!canvas_) canvas_ = std::make_unique<SoftwareCanvas>(engine.assetStore(), engine.log());
    return canvas_->screenshot(engine, file, error);
}

AudioOut& HeadlessBackend::audio() { return *audio_; }
RecordingAudioOut& HeadlessBackend::recording() { return *audio_; }

double HeadlessBackend::clockSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace spin
