/*
 * Moves and resizes the rectangle by the difference between its tall and wide places when the
 * screen's shape flips.
 */
#include "game/ui/ShapeLayout.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

void ShapeLayout::apply() {
    const bool wide = runtime().screen().wide();
    RectTransform* rect = object().get<RectTransform>();
    if (wide == wideShown_ || !rect) return;
    const ui::At& from = wideShown_ ? wide_ : tall_;
    const ui::At& to = wide ? wide_ : tall_;
    wideShown_ = wide;
    rect->anchorMin = rect->anchorMax = to.anchor;
    // With tall at 100 and wide at 300, a rectangle nudged to 120 lands at 320, nudge kept.
    rect->anchoredPosition += to.position - from.position;
    rect->sizeDelta += to.size - from.size;
}

}  // namespace spin
