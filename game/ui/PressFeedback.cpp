#include "game/ui/PressFeedback.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"

namespace spin {

void PressFeedback::onEnable() {
    // Shown again after being hidden mid-press: start from rest.
    apply(1.0f);
    button_ = object().get<Button>();
}

void PressFeedback::onFrame() {
    const Button* button = button_.get();
    const bool held = button && button->pressed();
    const float target = held ? kPressedScale : 1.0f;
    if (factor_ == target) return;
    // Quick to sink, a little slower to come back, like a soft key.
    const float rate = held ? 40.0f : 18.0f;
    const float t = 1.0f - std::exp(-rate * runtime().time().unscaledDeltaTime());
    float next = factor_ + (target - factor_) * t;
    if (std::abs(next - target) < 0.002f) next = target;
    apply(next);
}

void PressFeedback::apply(float factor) {
    SceneObject& o = object();
    // The base is read back each time, so a scale set by others meanwhile is kept.
    const Vec2 now = o.localScale();
    if (factor_ != 0.0f) base_ = now / factor_;
    factor_ = factor;
    o.setLocalScale(base_ * factor_);
}

}  // namespace spin
