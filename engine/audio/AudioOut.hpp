#pragma once
// The engine's mixer: where audio sources send their sounds. A back end supplies one (the
// SDL mixer on a desktop, a recording one when headless).
//
// Voices: every play() starts a new voice and returns its id; one-shots end by themselves
// when their clip is over, looped voices only when stopped. Ids are never reused while the
// mixer lives, so a stale id simply reads as not playing. Clips are loaded by file path on
// first use and kept. Main thread only.
#include <string>

namespace spin {

class AudioOut {
public:
    static constexpr int kNoVoice = -1;

    virtual ~AudioOut() = default;

    // Starts `file` at `volume` (0..1). kNoVoice when nothing could start: the file is
    // missing or unreadable, or there is no device. Those are logged once per file, not
    // per call, because the game asks for the same sounds every frame it has them.
    virtual int play(const std::string& file, float volume, bool loop) = 0;
    // Unknown and finished voices are ignored.
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void stopAll() = 0;
    // While paused no voice advances; voices started meanwhile wait too.
    virtual void setPaused(bool paused) = 0;
};

}  // namespace spin
