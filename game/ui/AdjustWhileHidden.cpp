#include "game/ui/AdjustWhileHidden.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

void AdjustWhileHidden::apply() {
    const SceneObject* part = part_.get();
    RectTransform* rect = object().get<RectTransform>();
    if (!part || !rect) return;
    const bool hidden = !part->activeSelf();
    if (hidden == adjusted_) return;
    adjusted_ = hidden;
    const float sign = hidden ? 1.0f : -1.0f;
    rect->sizeDelta += grow_ * sign;
    rect->anchoredPosition += shift_ * sign;
}

}  // namespace spin
