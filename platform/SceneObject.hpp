#pragma once
// A scene object: a named, tagged node of the scene tree with a 2D placement and components.
//
// Ownership: the engine owns every object; its parent (or its scene, for a root) keeps it
// alive until its destruction is carried out. Keep Ref<SceneObject> across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"

namespace spin {

class Engine;
class Scene;
class Runtime;

inline constexpr std::string_view kUntagged = "Untagged";

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // True once destroy() was asked for this object or any of its ancestors (and after it was
    // carried out). Such an object hears nothing more: no frames, first frames, contacts,
    // delayed calls or routine steps, from that moment on; onDisable and onDestroy still come
    // at the end of the frame. A delayed destroy() counts from the moment it falls due.
    bool isBeingDestroyed() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Tree.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;                  // nullptr when out of range
    SceneObject* findChild(std::string_view name) const;  // direct child by name
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // Moves this object under `parent` (nullptr: a root of its scene). With keepWorld the
    // world placement stays as it was, exactly whenever a position, turn and scale under
    // the new parent can express it (a turned child under an unevenly scaled parent may be
    // skewed, which they cannot: the nearest placement is kept); otherwise the local
    // placement stays.
    void setParent(SceneObject* parent, bool keepWorld = true);
    bool isDescendantOf(const SceneObject* ancestor) const;
    Scene& scene() const { return *scene_; }
    Runtime& runtime() const { return *runtime_; }

    // Placement relative to the parent. Rotations are kept wrapped into (-180, 180], so that
    // an object that turns for hours turns as exactly as in its first minute.
    Vec2 localPosition() const { return position_; }
    void setLocalPosition(Vec2 p) {
        position_ = p;
        moved();
    }
    float localRotation() const { return rotation_; }
    void setLocalRotation(float degrees) {
        rotation_ = wrapDegrees(degrees);
        moved();
    }
    Vec2 localScale() const { return scale_; }
    void setLocalScale(Vec2 s) {
        scale_ = s;
        moved();
    }
    Affine localMatrix() const {
        if (!localValid_) {
            local_ = Affine::compose(position_, rotation_, scale_);
            localValid_ = true;
        }
        return local_;
    }

    // Placement in the canvas. The world rotation is the world matrix's (the direction of the
    // object's x axis), the one notion drawing and physics share: under a mirrored parent it
    // turns the other way as the local rotation grows, as the drawing does.
    Affine worldMatrix() const;
    Vec2 position() const { return worldMatrix().origin(); }
    void setPosition(Vec2 world);
    float rotation() const { return worldMatrix().rotationDegrees(); }
    void setRotation(float worldDegrees);
    // The world matrix's scale along the object's own axes (negative y when mirrored).
    Vec2 lossyScale() const { return worldMatrix().scale(); }

    // Adds `degrees` to the local rotation.
    void rotate(float degrees) { setLocalRotation(rotation_ + degrees); }
    // Turns the object about a world point by `degrees` in the world, moving and rotating it.
    void rotateAround(Vec2 worldPoint, float degrees);

    // Components.
    template <class T, class... Args>
    T* add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a Component");
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->class_ = componentClass<T>();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    // Depth-first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && c->alive()) out.push_back(t);
        for (auto& ch : children_) ch->getAllInChildren<T>(out, includeInactive);
    }
    // In order; read them within the call, keep a Ref to hold on to one.
    const std::vector<Owned<Component>>& components() const { return components_; }
    const std::vector<Owned<SceneObject>>& children() const { return children_; }

private:
    friend class EngineAccess;
    SceneObject() = default;
    void attach(std::shared_ptr<Component> c);
    // Every change of the placement stamps the object with the engine's next count, so that
    // systems can tell cheaply whether anything above an object moved since they looked.
    void moved() {
        localValid_ = false;
        placementStamp_ = ++*placementClock_;
    }

    std::string name_;
    std::string tag_{kUntagged};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the engine first places it
    Vec2 position_{};
    float rotation_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
    mutable Affine local_{};
    mutable bool localValid_ = false;
    uint64_t* placementClock_ = nullptr;  // the engine's count of placement changes
    uint64_t placementStamp_ = 0;         // its value at this object's last change
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Runtime* runtime_ = nullptr;
    Engine* engine_ = nullptr;  // the same runtime, for the engine's own services
    bool placed_ = false;       // activation has run at least once (false while a template builds)
    // A rectangle transform or scroll view was added to it or below it, so the layout pass
    // has work here. Never cleared: at worst the pass looks in vain.
    bool laidOutBelow_ = false;
    std::vector<Owned<SceneObject>> children_;
    std::vector<Owned<Component>> components_;
};

}  // namespace spin
