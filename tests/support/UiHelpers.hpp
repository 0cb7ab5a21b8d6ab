#pragma once
// Small builders for UI tests: objects with rectangle transforms, and pointer input.
#include <string>
#include <vector>

#include "engine/backend/InputEvent.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

// A root that covers the canvas.
inline SceneObject* uiRoot(Harness& h, const std::string& name = "Canvas") {
    SceneObject* o = h.create(name);
    o->add<RectTransform>()->stretchToParent();
    return o;
}

// A fixed-size rectangle centred at `position` (canvas-centre anchors) under `parent`.
inline SceneObject* uiBox(Harness& h, const std::string& name, SceneObject* parent, Vec2 position,
                          Vec2 size) {
    SceneObject* o = h.create(name, parent);
    o->add<RectTransform>()->setFixed({0.5f, 0.5f}, position, size);
    return o;
}

inline InputEvent pointer(InputEvent::Kind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    return e;
}
inline InputEvent down(Vec2 at) { return pointer(InputEvent::Kind::PointerDown, at); }
inline InputEvent moveTo(Vec2 at) { return pointer(InputEvent::Kind::PointerMove, at); }
inline InputEvent up(Vec2 at) { return pointer(InputEvent::Kind::PointerUp, at); }
inline InputEvent typed(std::string text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = std::move(text);
    return e;
}
inline InputEvent key(InputEvent::Key k) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = k;
    return e;
}

// Press and release at one point, over two frames (the layout of the first frame is in place).
inline void clickAt(Harness& h, Vec2 at) {
    h.frame({down(at)});
    h.frame({up(at)});
}

}  // namespace spin::test
