/*
 * Works out afresh on each call whether the hint should show, and switches it only when that
 * differs.
 */
#include "game/frontend/EmptyListHint.hpp"

#include "platform/SceneObject.hpp"

namespace spin {

void EmptyListHint::apply() {
    SceneObject* h = hint.get();
    if (!h) return;
    const SceneObject* rows = list.get();
    const SceneObject* wait = loading.get();
    // A missing list counts as empty, and rows waiting to be destroyed no longer count.
    bool empty = true;
    if (rows)
        for (const auto& row : rows->children())
            if (row->alive() && !row->destroyPending()) {
                empty = false;
                break;
            }
    const bool show = empty && !(wait && wait->activeSelf());
    if (h->activeSelf() != show) h->setActive(show);
}

}  // namespace spin
