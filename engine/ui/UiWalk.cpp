/*
 * Walks the active objects of the scenes, parents before children, and works out what depends on
 * an object's ancestors. visitTree passes its UiNode by value, so matrix, alpha, flags and clip
 * build up along a branch and do not leak to siblings. The group and drop-down helpers serve
 * callers that hold a single object, outside a walk.
 */
#include "engine/ui/UiWalk.hpp"

#include <algorithm>

#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Mask.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin {

// Gives the upright box around the transformed rectangle, which grows when it is turned: a 100 by
// 100 square at 45 degrees gives about 141 by 141.
Rect boundsOf(const Affine& world, const Rect& r) {
    const Vec2 p[4] = {world.apply({r.x, r.y}), world.apply({r.x + r.w, r.y}), world.apply({r.x, r.y + r.h}),
                       world.apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Without overlap the size is zero, not negative: spans 0 to 10 and 20 to 30 give x 20 and width
// 0.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

// True only with a rectangle, so visitTree can read node.rect without a check. For a separate
// viewport, only the direct parent's scroll view is asked.
bool clipsChildren(const SceneObject& o, const RectTransform* rt) {
    if (!rt) return false;
    for (auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (componentAs<Mask>(c.get())) return true;
        if (auto* s = componentAs<ScrollView>(c.get()); s && (!s->viewport || s->viewport.get() == rt))
            return true;
    }
    if (const SceneObject* p = o.parent())
        if (auto* s = p->get<ScrollView>(); s && s->enabled() && s->viewport.get() == rt) return true;
    return false;
}

void visitTree(SceneObject& o, UiNode node, const std::function<bool(const UiNode&)>& visit) {
    if (!o.alive() || !o.activeSelf()) return;
    node.object = &o;
    node.world = node.world * o.localMatrix();
    // Reset, or an object without a rectangle would keep its parent's.
    node.rect = nullptr;
    for (auto& c : o.components()) {
        if (!c->alive()) continue;
        if (auto* rt = componentAs<RectTransform>(c.get())) {
            node.rect = rt;
            break;
        }
    }
    if (const Group* group = groupOf(o)) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A flag switched off cannot be
        // switched on again further down.
        node.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        node.interactable = node.interactable && group->interactable;
        node.hittable = node.hittable && group->blocksTaps;
    }
    if (!visit(node)) return;
    if (o.children().empty()) return;
    // Done after visit, so an object's own clip binds its children but not itself.
    if (clipsChildren(o, node.rect)) {
        const Rect mine = boundsOf(node.world, node.rect->rect());
        node.clip = node.clipped ? intersect(node.clip, mine) : mine;
        node.clipped = true;
    }
    for (auto& ch : o.children()) visitTree(*ch, node, visit);
}

}  // namespace

const Group* groupOf(const SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* g = componentAs<Group>(c.get())) return g;
    }
    return nullptr;
}

bool groupsAllowInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const Group* g = groupOf(*o); g && !g->interactable) return false;
    return true;
}

// Each root starts from a fresh UiNode. Later scenes are visited last, so they win hit tests.
void walkUi(const std::vector<Scene*>& scenes, const std::function<bool(const UiNode&)>& visit) {
    for (Scene* s : scenes)
        for (auto& r : s->roots()) visitTree(*r, UiNode{}, visit);
}

// The list is in the drop-down's own units. For a box from y -20 to 20 with three items of 30, it
// spans -110 to -20, or 20 to 110 when its lower left corner would fall below canvasBottom.
DropdownListGeometry dropdownListGeometry(const Dropdown& d, float canvasBottom) {
    DropdownListGeometry g;
    g.world = d.object().worldMatrix();
    g.count = static_cast<int>(d.options.size());
    g.itemHeight = d.itemHeight > 1.0f ? d.itemHeight : 1.0f;
    Rect own{-50, -50, 100, 100};
    if (auto* rt = d.object().get<RectTransform>()) own = rt->rect();
    const float h = g.count * g.itemHeight;
    g.list = {own.x, own.y - h, own.w, h};
    const float bottom = g.world.apply({own.x, own.y - h}).y;
    if (bottom < canvasBottom) g.list.y = own.y + own.h;  // no room below: open upwards
    return g;
}

}  // namespace spin
