#pragma once
// An audio source on a scene object: one-shots that overlap, and one clip that plays (and
// may loop). A source is silent while its object is inactive or it is disabled: becoming
// inactive stops what it plays; becoming active again restarts the clip when playOnEnable.
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Component.hpp"

namespace spin {

class AudioSource final : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnEnable = false;
    float volume = 1.0f;

    static void fields(auto& t) {
        t.field("clip", &AudioSource::clip);
        t.field("loop", &AudioSource::loop);
        t.field("playOnEnable", &AudioSource::playOnEnable);
        t.field("volume", &AudioSource::volume).within(0, 1);
    }

    // Plays `c` once on top of anything this source already plays.
    void playOneShot(AudioClip c, float volumeScale = 1.0f);
    // Starts `clip` from its beginning, replacing what the clip channel played.
    void play();
    void stop();
    bool isPlaying() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int voice_ = -1;          // the clip channel's voice in the mixer, -1 when none
    std::vector<int> shots_;  // one-shot voices that may still sound
};

}  // namespace spin
