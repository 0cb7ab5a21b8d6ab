#pragma once
// The desktop mixer over SDL_mixer. One-shots take any free channel, so they overlap; a
// looped voice holds its channel until stopped. The device opens on first use, or, when held,
// at openHeld(): sounds asked for meanwhile wait and start then. If it will not open, that is
// logged once and the game runs on in silence.
#include <memory>
#include <string>

#include "engine/audio/AudioOut.hpp"

namespace spin {

class Log;

class SdlAudioOut final : public AudioOut {
public:
    explicit SdlAudioOut(Log& log);
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    int play(const std::string& file, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void stopAll() override;
    void setPaused(bool paused) override;

    // Keeps the device closed until openHeld(): opening it can take a while, and the first
    // frame should not wait for it.
    void holdUntilOpened();
    void openHeld();

    // False until a device is open; also false for good after it failed to open.
    bool deviceOpen() const;
    int channelCount() const;

private:
    bool start(int voice, const std::string& file, float volume, bool loop);

    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace spin
