#pragma once
// The engine's key to the private state of the platform types. Only engine/ uses it.
#include <algorithm>
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/physics/Body.hpp"

namespace spin {

class EngineAccess {
public:
    static void markDead(Object& o) { o.alive_ = false; }
    static void markDestroyPending(Object& o) { o.destroyPending_ = true; }

    // The engine behind a platform object: its own services, without a downcast of Runtime.
    static Engine& engine(const SceneObject& o) { return *o.engine_; }
    static Engine& engine(const Component& c) { return *c.object_->engine_; }

    static std::shared_ptr<SceneObject> newObject(std::string name, Engine& engine, Runtime& rt, Scene& scene,
                                                  uint64_t& placementClock) {
        std::shared_ptr<SceneObject> o(new SceneObject());
        o->placementClock_ = &placementClock;
        o->placementStamp_ = ++placementClock;
        o->name_ = std::move(name);
        o->runtime_ = &rt;
        o->engine_ = &engine;
        o->scene_ = &scene;
        return o;
    }
    static std::vector<Owned<SceneObject>>& children(SceneObject& o) { return o.children_; }
    static std::vector<Owned<Component>>& components(SceneObject& o) { return o.components_; }
    static std::vector<Owned<SceneObject>>& roots(Scene& s) { return s.roots_; }
    template <class T>
    static Owned<T> own(std::shared_ptr<T> p) {
        return Owned<T>(std::move(p));
    }
    template <class T>
    static const std::shared_ptr<T>& held(const Owned<T>& o) {
        return o.held_;
    }
    // A copy of a list that keeps its things alive while callbacks run over it.
    template <class T>
    static std::vector<std::shared_ptr<T>> snapshot(const std::vector<Owned<T>>& list) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(list.size());
        for (auto& o : list) out.push_back(o.held_);
        return out;
    }
    static void setParentPointer(SceneObject& o, SceneObject* p) {
        o.parent_ = p;
        o.moved();
    }
    // The latest placement stamp of the object and its ancestors: unchanged exactly while
    // nothing above it (itself included) was moved, turned, scaled or re-parented.
    static uint64_t worldStamp(const SceneObject& o) {
        uint64_t stamp = 0;
        for (const SceneObject* p = &o; p; p = p->parent_) stamp = std::max(stamp, p->placementStamp_);
        return stamp;
    }
    static void setScene(SceneObject& o, Scene* s) { o.scene_ = s; }
    static void setActiveInHierarchy(SceneObject& o, bool a) { o.activeInHierarchy_ = a; }
    static bool placed(const SceneObject& o) { return o.placed_; }
    static bool laidOutBelow(const SceneObject& o) { return o.laidOutBelow_; }
    // Marks the object and its ancestors; a marked object's ancestors are always marked.
    static void markLaidOutBelow(SceneObject& o) {
        for (SceneObject* p = &o; p && !p->laidOutBelow_; p = p->parent_) p->laidOutBelow_ = true;
    }
    static void setPlaced(SceneObject& o, bool p) { o.placed_ = p; }

    static void setOwner(Component& c, SceneObject* o) { c.object_ = o; }
    static void setEnabledFlag(Component& c, bool e) { c.enabled_ = e; }
    static void setActiveSelf(SceneObject& o, bool a) { o.activeSelf_ = a; }
    static bool created(const Component& c) { return c.created_; }
    static bool started(const Component& c) { return c.started_; }
    static bool live(const Component& c) { return c.live_; }
    // Its onFrame is the empty default (known once it has been called).
    static bool noFrameWork(const Component& c) { return c.noFrameWork_; }
    static void setCreated(Component& c) { c.created_ = true; }
    static void setStarted(Component& c) { c.started_ = true; }
    static void setLive(Component& c, bool l) { c.live_ = l; }
    // A component that hears nothing more: gone, its own destruction asked for, or its
    // object's (or an ancestor's).
    static bool silenced(const Component& c) {
        return !c.alive() || c.destroyPending() || !c.object_ || c.object_->isBeingDestroyed();
    }

    // The lifecycle calls, from their one dispatch point (Lifecycle.cpp).
    static void callCreate(Component& c) { c.onCreate(); }
    static void callEnable(Component& c) { c.onEnable(); }
    static void callFirstFrame(Component& c) { c.onFirstFrame(); }
    static void callFrame(Component& c) { c.onFrame(); }
    static void callContact(Component& c, const Contact& k) { c.onContact(k); }
    static void callDisable(Component& c) { c.onDisable(); }
    static void callDestroy(Component& c) { c.onDestroy(); }

    // A body's velocity for when it is out of the world.
    static Vec2& storedVelocity(Body& b) { return b.velocity_; }
    static float& storedAngularVelocity(Body& b) { return b.angularVelocity_; }
    static Vec2 storedVelocity(const Body& b) { return b.velocity_; }
    static float storedAngularVelocity(const Body& b) { return b.angularVelocity_; }

    static void advance(Time& t, double realStep, int64_t frame) {
        t.realTime_ += realStep;
        t.gameTime_ += realStep * t.timeScale_;
        t.frames_ = frame;
    }
};

}  // namespace spin
