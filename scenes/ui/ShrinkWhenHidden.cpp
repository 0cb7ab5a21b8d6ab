/*
 * Changes the rectangle's height by a fixed difference whenever the part's own active flag flips.
 */
#include "scenes/ui/ShrinkWhenHidden.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

void ShrinkWhenHidden::onFrame() {
    const SceneObject* part = part_.get();
    RectTransform* rect = object().get<RectTransform>();
    if (!part || !rect) return;
    const bool hidden = !part->activeSelf();
    // Without this test the height would change again every frame.
    if (hidden == shrunk_) return;
    shrunk_ = hidden;
    rect->sizeDelta.y += hidden ? -height_ : height_;
}

}  // namespace spin
