/*
 * Insets the rectangle by the screen's safe margins, redoing the work only when they differ from
 * those last applied.
 */
#include "game/ui/SafeArea.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

void SafeArea::apply() {
    const Insets& safe = runtime().screen().safe;
    if (safe == applied_) return;
    RectTransform* rect = object().get<RectTransform>();
    if (!rect) return;
    // Recorded only once a rectangle is found, so an object still without one is tried again on
    // the next call.
    applied_ = safe;
    rect->stretchToParent();
    rect->setOffsetMin({safe.left, safe.bottom});
    rect->setOffsetMax({-safe.right, -safe.top});
}

}  // namespace spin
