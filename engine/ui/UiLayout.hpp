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
    // Lays out every object of the scenes, parents before children, inactive ones too (so
    // that an object shown mid-frame is already in place).
    static void layoutScenes(const std::vector<Scene*>& scenes);
    // Lays out one subtree inside a parent rectangle given in the parent's units.
    static void layoutTree(SceneObject& object, const Rect& parentRect, bool isRoot);
    // The canvas as a rectangle centred on the origin.
    static Rect canvasRect();

private:
    // Children are taken from a copy that keeps them alive, since a scroll view's callbacks
    // run inside the pass; one buffer serves the whole pass, each level using its own end.
    using Held = std::vector<std::shared_ptr<SceneObject>>;
    static void layoutNode(SceneObject& object, const Rect& parentRect, bool isRoot, Held& held);
};

}  // namespace spin
