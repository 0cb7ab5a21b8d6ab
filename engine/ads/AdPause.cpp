#include "engine/ads/AdPause.hpp"

#include "engine/audio/AudioOut.hpp"

namespace spin {

void AdPause::hold(bool open) {
    if (open == holding_) return;
    holding_ = open;
    if (open) {
        saved_ = time_.timeScale();
        time_.setTimeScale(0.0f);
        audio_().setPaused(true);
        return;
    }
    // Something that ran under the advert may have set a scale of its own; that one stands.
    if (time_.timeScale() == 0.0f) time_.setTimeScale(saved_);
    audio_().setPaused(false);
}

void AdPause::keep() {
    if (holding_) audio_().setPaused(true);
}

}  // namespace spin
