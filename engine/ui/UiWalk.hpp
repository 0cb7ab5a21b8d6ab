#pragma once
// The draw order of the UI, shared by drawing and by hit testing so that what is seen on top
// is what gets the press: loaded scenes in order (the active scene, then the set kept across
// scenes), each in tree order (parents before children, siblings in order), inactive
// objects and their subtrees skipped.
#include <functional>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

class Scene;
class SceneObject;
class RectTransform;
class Dropdown;
class Group;

struct UiNode {
    SceneObject* object = nullptr;
    const RectTransform* rect = nullptr;  // null on objects without a rectangle transform
    Affine world;                         // object units -> canvas units
    float alpha = 1.0f;                   // product of the group alphas down to here
    bool interactable = true;             // no group above (or here) turns interaction off
    bool hittable = true;                 // no group above (or here) lets presses through
    bool clipped = false;                 // drawing and hits are limited to `clip`
    Rect clip;                            // canvas units
};

// The visitor returns false to skip the object's subtree.
void walkUi(const std::vector<Scene*>& scenes, const std::function<bool(const UiNode&)>& visit);

// The group that speaks for an object: its first enabled one, or nullptr.
const Group* groupOf(const SceneObject& object);
// What UiNode::interactable says for `object`, found by climbing instead of walking down, for
// a widget held since the walk that found it.
bool groupsAllowInteraction(const SceneObject& object);

// The world rectangle (axis-aligned bounds) of a local rectangle.
Rect boundsOf(const Affine& world, const Rect& local);
// Intersection; empty rectangles have zero size.
Rect intersect(const Rect& a, const Rect& b);

// Where an open drop-down's list lies, in the drop-down's own units: below the drop-down, or
// above it when there is no room below on the canvas, whose lower edge is `canvasBottom`
// (the screen's shape sets it: lower than the design area's on a tall screen).
struct DropdownListGeometry {
    Affine world;
    Rect list;
    float itemHeight = 0.0f;
    int count = 0;
    Rect item(int i) const { return {list.x, list.y + list.h - (i + 1) * itemHeight, list.w, itemHeight}; }
};
DropdownListGeometry dropdownListGeometry(const Dropdown& dropdown, float canvasBottom);

}  // namespace spin
