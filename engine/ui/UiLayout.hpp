#pragma once
// The layout pass: rectangles of rectangle transforms, grid cells, scroll positions.
#include <memory>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

class Scene;
class SceneObject;

class UiLayout {
public:
    // Lays out every object of the scenes in the canvas `canvas` (ScreenShape::rect()),
    // parents before children, inactive ones too (so that an object shown mid-frame is
    // already in place).
    static void layoutScenes(const std::vector<Scene*>& scenes, const Rect& canvas);
    // Lays out one subtree inside a parent rectangle given in the parent's units.
    static void layoutTree(SceneObject& object, const Rect& parentRect, bool isRoot, const Rect& canvas);

private:
    // Children are taken from a copy that keeps them alive, since a scroll view's callbacks
    // run inside the pass; one buffer serves the whole pass, each level using its own end.
    using Held = std::vector<std::shared_ptr<SceneObject>>;
    struct Pass {
        Rect canvas;
        Held held;
    };
    static void layoutNode(SceneObject& object, const Rect& parentRect, bool isRoot, Pass& pass);
};

}  // namespace spin
