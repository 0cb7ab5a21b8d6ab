#pragma once
// The one walk of the scene tree: depth first, parents before their children, siblings in
// order, scenes in the order given. `visit` returns false to skip the object's subtree.
// The tree must not change during the walk: walks that call game code work on snapshots.
#include <vector>

#include "platform/Assert.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

template <class Visit>
void walkTree(SceneObject& object, Visit&& visit) {
    if (!visit(object)) return;
    const auto& children = object.children();
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i) {
        SPIN_ASSERT(children.size() == count, "the tree changed under a walk: walk a snapshot instead");
        walkTree(*children[i], visit);
    }
}

template <class Visit>
void walkScenes(const std::vector<Scene*>& scenes, Visit&& visit) {
    for (Scene* s : scenes)
        for (auto& root : s->roots()) walkTree(*root, visit);
}

}  // namespace spin
