#pragma once
// A component: behaviour attached to a scene object, called by the engine at fixed moments.
//
// Lifecycle, per component, in this order:
//
//   moment        when                                                     how often
//   onCreate      the first time its object is active in the hierarchy     once
//   onEnable      after onCreate, and each time it becomes active+enabled   many
//   onFirstFrame  at the start of the first frame it is active+enabled,     once
//                 before its first onFrame
//   onFrame       every frame while active+enabled                          many
//   onContact     after the physics step, for each contact of its object    many
//   onDisable     when it stops being active+enabled (also before destroy)  many
//   onDestroy     when its destruction is carried out (end of frame),       once
//                 only if onCreate ran
//
// Parents are called before their children, siblings in sibling order, an object's
// components in the order they were added. Inside any of these calls a component may create,
// destroy, activate, re-parent and re-tag objects: creation takes effect at once (the new
// objects join the frame loop from the next frame), destruction is carried out at the end of
// the frame. Deactivating an object stops the routines of its components; delayed calls
// belong to the component and end only with it.
//
// A doomed object is left alone: from the moment destroy() is asked for it, for an ancestor
// or for the component itself, the component gets no onFrame, onFirstFrame, onContact,
// delayed call or routine step any more, in that same frame too, and nothing further is
// created or enabled on the object; onDisable and onDestroy still come when the destruction
// is carried out (SceneObject::isBeingDestroyed).
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class SceneObject;
class Runtime;
struct Contact;

// One address per component class, so that finding a component of a class that nothing
// derives from is a pointer comparison instead of a walk through the run-time type data.
using ComponentClass = const void*;
template <class T>
struct ComponentClassOf {
    static constexpr char key = 0;
};
template <class T>
constexpr ComponentClass componentClass() {
    return &ComponentClassOf<std::remove_cv_t<T>>::key;
}

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool activeAndEnabled() const;
    // The class it was added as (SceneObject::add), which is its most derived class.
    ComponentClass componentClassKey() const { return class_; }

    // The fields that files, dumps and stage checks see (platform/FieldTable.hpp): none,
    // unless the class declares its own.
    static void fields(auto&) {}

    // Routines (see Routine.hpp). Starting one runs it up to its first wait.
    RoutineHandle startRoutine(std::string name, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutine(std::string_view name);  // every running routine of that name
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // Delayed calls: fn runs once after `seconds` of game time, unless cancelled first or the
    // component is destroyed. Named so that they can be cancelled and asked about.
    void callLater(std::string name, float seconds, std::function<void()> fn);
    void cancelCall(std::string_view name);
    bool isCallPending(std::string_view name) const;

protected:
    Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    // The default marks the component as having no frame work, and the frame loop leaves it
    // out from then on; so an override does not call it.
    virtual void onFrame();
    virtual void onContact(const Contact&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class EngineAccess;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    ComponentClass class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;         // onEnable has run and onDisable has not yet followed
    bool noFrameWork_ = false;  // its class keeps the empty onFrame
};

// `c` as a T, or nullptr. Exact classes compare their keys; a class that others derive
// from (Text, Collider) needs the run-time check.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        return c && c->componentClassKey() == componentClass<T>() ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
template <class T>
const T* componentAs(const Component* c) {
    return componentAs<const T>(const_cast<Component*>(c));
}

}  // namespace spin
