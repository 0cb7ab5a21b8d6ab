#pragma once
// The engine's mixer on the page's Web Audio: every voice is a source node of its own, so
// one-shots overlap; the browser decodes the Ogg Vorbis clips (once each, off the main thread)
// and mixes them on its audio thread, so a slow frame never breaks the sound up.
//
// A voice whose clip is still being decoded counts as playing and starts when the clip is in.
// Browsers keep a page's sound off until the player first touches, clicks or types: the
// context is resumed on the first such gesture, unless the game has paused the sound.
#include <map>
#include <string>

#include "engine/audio/AudioOut.hpp"

namespace spin {

class Log;

class WebAudioOut final : public AudioOut {
public:
    explicit WebAudioOut(Log& log);
    ~WebAudioOut() override;

    int play(const std::string& file, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void stopAll() override;
    void setPaused(bool paused) override;

private:
    Log& log_;
    int nextVoice_ = 1;
    std::map<std::string, bool> missing_;  // files found missing, logged once each
};

}  // namespace spin
