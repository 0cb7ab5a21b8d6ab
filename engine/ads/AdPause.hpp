#pragma once
// Holds the game still under a full-screen advert: the time scale goes to 0 and the sound is
// paused when the first one opens; both come back as they were when the last one closes.
// A scale that something under the advert set meanwhile stands: the one the advert found
// is given back only over its own 0.
#include <functional>

#include "platform/Time.hpp"

namespace spin {

class AudioOut;

class AdPause {
public:
    // The mixer is asked for each time: a back end may bring its own after the engine is up.
    AdPause(Time& time, std::function<AudioOut&()> audio) : time_(time), audio_(std::move(audio)) {}

    void hold(bool open);
    // Each frame while held: the sound stays paused, also after the window, which resumes
    // the sound when it comes back, was away.
    void keep();
    bool holding() const { return holding_; }

private:
    Time& time_;
    std::function<AudioOut&()> audio_;
    bool holding_ = false;
    float saved_ = 1.0f;
};

}  // namespace spin
