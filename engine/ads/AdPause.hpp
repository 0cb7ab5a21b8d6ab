#pragma once
// Holds the game still under a full-screen advert: the time scale goes to 0 and the sound is
// paused when the first one opens; both come back as they were when the last one closes.
// A scale that something under the advert set meanwhile stands: the one the advert found
// is given back only over its own 0.
#include "platform/Time.hpp"

namespace spin {

class AudioOut;

class AdPause {
public:
    AdPause(Time& time, AudioOut& audio) : time_(time), audio_(audio) {}

    void hold(bool open);
    // Each frame while held: the sound stays paused, also after the window, which resumes
    // the sound when it comes back, was away.
    void keep();
    bool holding() const { return holding_; }

private:
    Time& time_;
    AudioOut& audio_;
    bool holding_ = false;
    float saved_ = 1.0f;
};

}  // namespace spin
