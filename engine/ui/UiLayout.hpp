#pragma once
// The layout pass: rectangles of rectangle transforms, grid cells, scroll positions.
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
};

}  // namespace spin
