#include "platform/SceneObject.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"

namespace spin {

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) { Engine::of(*runtime_).setObjectActive(*this, active); }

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
    return 0;
}

void SceneObject::setSiblingIndex(int index) { Engine::of(*runtime_).setSiblingIndex(*this, index); }

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    Engine::of(*runtime_).reparent(*this, parent, keepWorld);
}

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
    for (auto* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

void SceneObject::setPosition(Vec2 world) {
    position_ = parent_ ? parent_->worldMatrix().inverse().apply(world) : world;
}

float SceneObject::rotation() const {
    float r = rotation_;
    for (auto* p = parent_; p; p = p->parent_) r += p->rotation_;
    return r;
}

void SceneObject::setRotation(float worldDegrees) {
    rotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec2 SceneObject::lossyScale() const {
    Vec2 s = scale_;
    for (auto* p = parent_; p; p = p->parent_) s = scaled(s, p->scale_);
    return s;
}

void SceneObject::rotateAround(Vec2 worldPoint, float degrees) {
    setPosition(worldPoint + rotated(position() - worldPoint, degrees));
    rotation_ += degrees;
}

void SceneObject::attach(std::shared_ptr<Component> c) { Engine::of(*runtime_).attachComponent(*this, std::move(c)); }

}  // namespace spin
