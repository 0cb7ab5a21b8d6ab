#include "engine/ui/UiLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineAccess.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin {

namespace {

void arrangeGrid(SceneObject& object, const GridLayout& grid, RectTransform& self) {
    const int columns = std::max(grid.columns, 1);
    std::vector<RectTransform*> cells;
    for (auto& ch : object.children())
        if (ch->alive() && ch->activeSelf())
            if (auto* rt = ch->get<RectTransform>()) cells.push_back(rt);
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    if (grid.fitHeight && self.anchorMin.y == self.anchorMax.y) {
        const float h = grid.padding.top + grid.padding.bottom + rows * grid.cellSize.y +
                        std::max(rows - 1, 0) * grid.spacing.y;
        self.sizeDelta.y = h;
    }
    // The block of used columns is aligned inside the width the padding leaves.
    const int used = std::min(columns, static_cast<int>(cells.size()));
    const float blockWidth = used * grid.cellSize.x + std::max(used - 1, 0) * grid.spacing.x;
    const float width = self.size().x - grid.padding.left - grid.padding.right;
    float startX = grid.padding.left;
    if (grid.align == HorizontalAlign::Center)
        startX += (width - blockWidth) * 0.5f;
    else if (grid.align == HorizontalAlign::Right)
        startX += width - blockWidth;
    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform& rt = *cells[i];
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const float left = startX + col * (grid.cellSize.x + grid.spacing.x);
        const float top = grid.padding.top + row * (grid.cellSize.y + grid.spacing.y);
        rt.anchorMin = rt.anchorMax = {0.0f, 1.0f};
        rt.sizeDelta = grid.cellSize;
        rt.anchoredPosition = {left + grid.cellSize.x * rt.pivot.x,
                               -top - grid.cellSize.y * (1.0f - rt.pivot.y)};
    }
}

// The content's rectangle in viewport units (translation only: content is not expected to
// be turned or scaled inside its viewport).
Rect contentInViewport(const RectTransform& content) {
    const Vec2 p = content.object().localPosition();
    const Rect& r = content.rect();
    return {p.x + r.x, p.y + r.y, r.w, r.h};
}

const RectTransform* viewportOf(const ScrollView& s) {
    if (const RectTransform* v = s.viewport.get()) return v;
    return s.object().get<RectTransform>();
}

// Only a real change moves the object, so that its placement stamp (which physics reads to
// skip what stood still) stays as it was.
void placeAt(SceneObject& object, Vec2 at) {
    if (!(object.localPosition() == at)) object.setLocalPosition(at);
}

}  // namespace

void UiLayout::layoutNode(SceneObject& object, const Rect& parentRect, bool isRoot, Pass& pass) {
    Rect childRect = pass.canvas;
    if (auto* rt = object.get<RectTransform>()) {
        Vec2 aMin = rt->anchorMin, aMax = rt->anchorMax, delta = rt->sizeDelta, pos = rt->anchoredPosition;
        if (isRoot) {  // the root of a UI tree is the canvas itself
            aMin = {0, 0};
            aMax = {1, 1};
            delta = {};
            pos = {};
        }
        const Vec2 lo{parentRect.x + aMin.x * parentRect.w, parentRect.y + aMin.y * parentRect.h};
        const Vec2 hi{parentRect.x + aMax.x * parentRect.w, parentRect.y + aMax.y * parentRect.h};
        const float w = hi.x - lo.x + delta.x, h = hi.y - lo.y + delta.y;
        // The pivot sits at the same fraction of the anchor span as of the rectangle.
        const Vec2 pivotAt{lo.x + (hi.x - lo.x) * rt->pivot.x + pos.x,
                           lo.y + (hi.y - lo.y) * rt->pivot.y + pos.y};
        rt->rect_ = {-w * rt->pivot.x, -h * rt->pivot.y, w, h};
        rt->laidOut_ = true;
        placeAt(object, pivotAt);
        if (auto* grid = object.get<GridLayout>(); grid && grid->enabled()) {
            arrangeGrid(object, *grid, *rt);
            if (grid->fitHeight) {  // the height may have changed: place again
                const float h2 = hi.y - lo.y + rt->sizeDelta.y;
                const Vec2 at2{pivotAt.x, lo.y + (hi.y - lo.y) * rt->pivot.y + pos.y};
                rt->rect_ = {-w * rt->pivot.x, -h2 * rt->pivot.y, w, h2};
                placeAt(object, at2);
            }
        }
        childRect = rt->rect_;
    }
    // Hidden subtrees (closed panels) wait: they are laid out at the end of the frame that
    // shows them, before anything draws or hit-tests them. Subtrees that never had a
    // rectangle (the stage, the balls) have nothing to lay out.
    Held& held = pass.held;
    const size_t first = held.size();
    for (auto& ch : object.children())
        if (ch->alive() && ch->activeSelf() && EngineAccess::laidOutBelow(*ch))
            held.push_back(EngineAccess::held(ch));
    const size_t end = held.size();
    for (size_t i = first; i < end; ++i) {
        SceneObject& ch = *held[i];
        if (ch.alive() && ch.activeSelf()) layoutNode(ch, childRect, false, pass);
    }
    held.resize(first);
    if (auto* scroll = object.get<ScrollView>()) {
        // After the content's size is known: apply a requested position, then keep the
        // content inside its range.
        if (scroll->pendingNormalized_) {
            scroll->pendingNormalized_ = false;
            scroll->setNormalizedPosition(scroll->wantedNormalized_);
        } else {
            scroll->moveContent({});
        }
    }
}

void UiLayout::layoutTree(SceneObject& object, const Rect& parentRect, bool isRoot, const Rect& canvas) {
    Pass pass{canvas, {}};
    layoutNode(object, parentRect, isRoot, pass);
}

void UiLayout::layoutScenes(const std::vector<Scene*>& scenes, const Rect& canvas) {
    Pass pass{canvas, {}};
    pass.held.reserve(64);
    for (Scene* s : scenes) {
        auto roots = EngineAccess::snapshot(s->roots());
        for (auto& r : roots)
            if (r->alive() && r->activeSelf() && EngineAccess::laidOutBelow(*r))
                layoutNode(*r, canvas, true, pass);
    }
}

// ---- ScrollView geometry -----------------------------------------------------------------

Vec2 ScrollView::range() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewportOf(*this);
    if (!c || !v) return {};
    return {std::max(0.0f, c->rect().w - v->rect().w), std::max(0.0f, c->rect().h - v->rect().h)};
}

Vec2 ScrollView::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewportOf(*this);
    if (!c || !v) return {0.0f, 1.0f};
    const Rect cr = contentInViewport(*c), vr = v->rect();
    const Vec2 r = range();
    const float x = r.x > 0.0f ? (vr.x - cr.x) / r.x : 0.0f;
    const float y = r.y > 0.0f ? 1.0f - ((cr.y + cr.h) - (vr.y + vr.h)) / r.y : 1.0f;
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollView::setNormalizedPosition(Vec2 wanted) {
    RectTransform* c = content.get();
    const RectTransform* v = viewportOf(*this);
    wanted = {std::clamp(wanted.x, 0.0f, 1.0f), std::clamp(wanted.y, 0.0f, 1.0f)};
    if (!c || !v || !c->laidOut() || !v->laidOut()) {
        // Not laid out yet: the layout pass applies it.
        pendingNormalized_ = true;
        wantedNormalized_ = wanted;
        return;
    }
    velocity_ = {};
    const Rect cr = contentInViewport(*c), vr = v->rect();
    const Vec2 r = range();
    const float wantLeft = vr.x - wanted.x * r.x;
    const float wantTop = (vr.y + vr.h) + (1.0f - wanted.y) * r.y;
    moveContent({wantLeft - cr.x, wantTop - (cr.y + cr.h)});
}

void ScrollView::scrollBy(Vec2 delta) {
    stopMovement();
    moveContent(delta);
}

Vec2 ScrollView::viewportSize() const {
    const RectTransform* v = viewportOf(*this);
    return v ? v->size() : Vec2{};
}

void ScrollView::moveContent(Vec2 delta) {
    RectTransform* c = content.get();
    const RectTransform* v = viewportOf(*this);
    if (!c || !v) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    const Rect cr = contentInViewport(*c), vr = v->rect();
    const Vec2 r = range();
    // Allowed positions of the content's left and top edges.
    const float left = std::clamp(cr.x + delta.x, vr.x - r.x, vr.x);
    const float top = std::clamp(cr.y + cr.h + delta.y, vr.y + vr.h, vr.y + vr.h + r.y);
    // Only the axes that scroll are kept in range; the other is the author's to place.
    const Vec2 applied{horizontal ? left - cr.x : 0.0f, vertical ? top - (cr.y + cr.h) : 0.0f};
    if (applied.x == 0.0f && applied.y == 0.0f) return;
    const Vec2 before = normalizedPosition();
    c->anchoredPosition += applied;
    c->object().setLocalPosition(c->object().localPosition() + applied);
    const Vec2 after = normalizedPosition();
    if (!(before == after)) {
        auto callbacks = onValueChanged;
        for (auto& fn : callbacks)
            if (fn) fn(after);
    }
}

}  // namespace spin
