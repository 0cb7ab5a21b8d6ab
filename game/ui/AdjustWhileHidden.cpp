/*
 * Compares the parts' own active flags with the state last applied, on enabling and on each frame,
 * and changes the rectangle only when the two differ.
 */
#include "game/ui/AdjustWhileHidden.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

AdjustWhileHidden::AdjustWhileHidden(const std::vector<SceneObject*>& parts, Vec2 grow, Vec2 shift)
    : grow_(grow), shift_(shift) {
    for (SceneObject* part : parts)
        if (part) parts_.emplace_back(part);
}

void AdjustWhileHidden::apply() {
    RectTransform* rect = object().get<RectTransform>();
    bool anyPart = false, hidden = true;
    for (const Ref<SceneObject>& part : parts_)
        if (const SceneObject* p = part.get()) {
            anyPart = true;
            hidden = hidden && !p->activeSelf();
        }
    if (!anyPart || !rect) return;
    // The amounts are added, not set, so repeating them each frame would make the rectangle drift.
    if (hidden == adjusted_) return;
    adjusted_ = hidden;
    const float sign = hidden ? 1.0f : -1.0f;
    rect->sizeDelta += grow_ * sign;
    rect->anchoredPosition += shift_ * sign;
}

}  // namespace spin
