/*
 * Lets code look around and move one object of the scene tree. Changes to the tree itself
 * (activation, order among siblings, parent, components) are handed to the engine, while lookups
 * and world transforms are worked out here by following the parent links. The world matrix is
 * computed afresh on each request, and the world setters turn their value into the parent's space
 * and store it as a local one.
 */
#include "platform/SceneObject.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/Assert.hpp"

namespace spin {

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) { EngineAccess::engine(*this).setObjectActive(*this, active); }

// Null for an index out of range. Unlike findChild, it may return a child that is no longer alive.
SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->alive() && c->name_ == name) return c.get();
    return nullptr;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    SPIN_ASSERT(false, "an object is missing from its parent's children");
    return 0;
}

void SceneObject::setSiblingIndex(int index) { EngineAccess::engine(*this).setSiblingIndex(*this, index); }

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    EngineAccess::engine(*this).reparent(*this, parent, keepWorld);
}

// A doomed ancestor counts too, so a child answers true even before it is marked itself.
bool SceneObject::isBeingDestroyed() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->destroyPending() || !o->alive()) return true;
    return false;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (auto* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Affine SceneObject::worldMatrix() const {
    Affine m = localMatrix();
    // Each parent goes on the left, so a point passes through the object's own matrix first and
    // the root's last.
    for (auto* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

void SceneObject::setPosition(Vec2 world) {
    setLocalPosition(parent_ ? parent_->worldMatrix().inverse().apply(world) : world);
}

void SceneObject::setRotation(float worldDegrees) {
    if (!parent_) {
        setLocalRotation(worldDegrees);
        return;
    }
    // The local direction that the parent maps onto the wanted world direction; the object's
    // own x axis points along it (against it when its own x scale is negative).
    const Vec2 dir = parent_->worldMatrix().inverse().applyVector(rotated({1.0f, 0.0f}, worldDegrees));
    if (dir.x == 0.0f && dir.y == 0.0f) return;  // a parent scaled to nothing keeps no direction
    const float local = std::atan2(dir.y, dir.x) * kRadToDeg;
    // For a local direction of 30 degrees a mirrored object stores 210: its negative x scale then
    // turns the axis back to 30.
    setLocalRotation(scale_.x < 0.0f ? local + 180.0f : local);
}

void SceneObject::rotateAround(Vec2 worldPoint, float degrees) {
    // Taken before the move, because both the new position and the new rotation build on the old
    // pose.
    const Affine world = worldMatrix();
    setPosition(worldPoint + rotated(world.origin() - worldPoint, degrees));
    setRotation(world.rotationDegrees() + degrees);
}

void SceneObject::attach(std::shared_ptr<Component> c) {
    EngineAccess::engine(*this).attachComponent(*this, std::move(c));
}

}  // namespace spin
