// The one place where lifecycle calls are made: activation, enabling, re-parenting and
// destruction. See the table in platform/Component.hpp.
#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/core/TreeWalk.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin {

using EA = EngineAccess;

// The owner is set first because enabling reads the component's object. The reference `c` stays
// good after the move, since only the owning pointer goes into the list. On an object that is not
// yet placed or not active nothing is called; activate() enables the component later.
void Engine::attachComponent(SceneObject& object, std::shared_ptr<Component> component) {
    Component& c = *component;
    EA::setOwner(c, &object);
    EA::components(object).push_back(EA::own(std::move(component)));
    if (componentAs<RectTransform>(&c) || componentAs<ScrollView>(&c)) EA::markLaidOutBelow(object);
    if (EA::placed(object) && object.activeInHierarchy()) enableComponent(c);
}

// Runs onCreate once in a component's life, then onEnable each time it goes live. The created and
// live flags are set before their callbacks, so a callback that leads back here does not repeat
// the call.
void Engine::enableComponent(Component& c) {
    if (EA::silenced(c)) return;
    if (!EA::created(c)) {
        EA::setCreated(c);
        EA::callCreate(c);
    }
    // Checked again because onCreate may have disabled, destroyed or already enabled the
    // component, or deactivated its object.
    if (EA::silenced(c) || !c.enabled() || EA::live(c) || !c.object().activeInHierarchy()) return;
    EA::setLive(c, true);
    EA::callEnable(c);
    // Queued on every enable until the component is marked started, so one switched off and on
    // before that has two entries.
    if (!EA::started(c)) pendingStart_.emplace_back(&c);
}

// Only a live component gets onDisable, which pairs it with an earlier onEnable. Clearing the flag
// first makes a nested call return at once.
void Engine::disableComponent(Component& c) {
    if (!EA::live(c)) return;
    EA::setLive(c, false);
    EA::callDisable(c);
}

// The flag is stored even when the object is unplaced or inactive; enableComponent() reads it when
// the object is activated later.
void Engine::setComponentEnabled(Component& c, bool enabled) {
    EA::setEnabledFlag(c, enabled);
    if (!enabled) {
        disableComponent(c);
        return;
    }
    if (EA::placed(c.object()) && c.object().activeInHierarchy()) enableComponent(c);
}

void Engine::setObjectActive(SceneObject& object, bool active) {
    if (object.activeSelf() == active) return;
    EA::setActiveSelf(object, active);
    // Before placing, only the flag changes and no callback runs; place() takes the flag into
    // account.
    if (!EA::placed(object)) return;
    const bool parentActive = object.parent() ? object.parent()->activeInHierarchy() : true;
    if (active)
        activate(object, parentActive);
    else
        deactivate(object);
}

void Engine::place(SceneObject& object) {
    const bool parentActive = object.parent() ? object.parent()->activeInHierarchy() : true;
    activate(object, parentActive);
}

// Works from the top down: the object's own state, then its components, then its children.
// Callbacks may change the tree at each step, so the loops run over snapshots and look at the
// current state again before going on.
void Engine::activate(SceneObject& object, bool parentActive) {
    const bool wasPlaced = EA::placed(object);
    EA::setPlaced(object, true);
    const bool active = parentActive && object.activeSelf() && !object.isBeingDestroyed();
    if (!active) {
        // Mark the inactive subtree as placed too, so that later activation runs normally.
        EA::setActiveInHierarchy(object, false);
        if (!wasPlaced) {
            auto kids = EA::snapshot(object.children());
            for (auto& ch : kids) activate(*ch, false);
        }
        return;
    }
    // Already active and placed: returning here keeps a repeated call, such as a move between two
    // active parents, from walking the subtree again.
    if (object.activeInHierarchy() && wasPlaced) return;
    EA::setActiveInHierarchy(object, true);
    // A component added by a callback is not in this copy. attachComponent() enables it itself, as
    // the object is already marked placed and active.
    auto comps = EA::snapshot(object.components());
    for (auto& c : comps) {
        // A callback deactivated it again, or doomed it: nothing more is started on it.
        if (!object.activeInHierarchy() || object.isBeingDestroyed()) break;
        enableComponent(*c);
    }
    // A child that a callback moved elsewhere is skipped, since reparent() has dealt with it. The
    // object's state is read afresh for each child: if a callback switched the object off, the
    // children are still marked placed, but as inactive.
    auto kids = EA::snapshot(object.children());
    for (auto& ch : kids)
        if (ch->parent() == &object) activate(*ch, object.activeInHierarchy());
}

// The flag drops before the callbacks run, so onDisable already sees the object as inactive.
// Components go before children.
void Engine::deactivate(SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    EA::setActiveInHierarchy(object, false);
    auto comps = EA::snapshot(object.components());
    for (auto& c : comps) {
        if (object.activeInHierarchy()) return;  // a callback activated it again
        // Done for each component, live or not, while disableComponent() returns early for one
        // that is not live.
        scheduler_.stopAll(*c);
        disableComponent(*c);
    }
    auto kids = EA::snapshot(object.children());
    for (auto& ch : kids)
        if (ch->parent() == &object && !object.activeInHierarchy()) deactivate(*ch);
}

void Engine::reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    if (parent == object.parent()) return;
    if (parent == &object || (parent && parent->isDescendantOf(&object))) {
        log_.error("setParent: \"" + object.name() + "\" cannot become a child of its own subtree");
        return;
    }
    // Read before the move, because the world matrix depends on the parent.
    const Affine world = object.worldMatrix();

    auto& from = object.parent() ? EA::children(*object.parent()) : EA::roots(object.scene());
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    // Without an entry in the list there is no owning pointer to move, so the tree stays as it
    // was.
    if (it == from.end()) return;
    Owned<SceneObject> held = std::move(*it);
    from.erase(it);

    // Without a new parent the object becomes a root of the scene it is already in. Either way it
    // goes last among its new siblings.
    Scene* scene = parent ? &parent->scene() : &object.scene();
    auto& to = parent ? EA::children(*parent) : EA::roots(*scene);
    to.push_back(std::move(held));
    EA::setParentPointer(object, parent);
    ++hierarchyEpoch_;
    // Keeps the rule that the ancestors of a marked object are marked too. The former ancestors
    // keep their marks.
    if (parent && EA::laidOutBelow(object)) EA::markLaidOutBelow(*parent);
    if (scene != &object.scene()) {
        walkTree(object, [scene](SceneObject& o) {
            EA::setScene(o, scene);
            return true;
        });
    }

    if (keepWorld) {
        // The local placement that the new parent maps onto the old world placement. A
        // mirrored one keeps its x scale negative if it had one, so that authored flips read
        // back as they were written.
        const Affine local = parent ? parent->worldMatrix().inverse() * world : world;
        Vec2 scale = local.scale();
        float degrees = local.rotationDegrees();
        if (object.localScale().x < 0.0f) {
            // Negating both axes equals a half turn, so adding 180 degrees cancels it: scale (2,
            // -3) at 0 degrees and (-2, 3) at 180 degrees are the same placement.
            scale = -scale;
            degrees += 180.0f;
        }
        object.setLocalPosition(local.origin());
        object.setLocalRotation(degrees);
        object.setLocalScale(scale);
    }

    // Brings the active state in line with the new parent. Both calls return early when the state
    // already fits, so a move between two active parents triggers no enable or disable callbacks.
    if (EA::placed(object)) {
        const bool parentActive = parent ? parent->activeInHierarchy() : true;
        if (parentActive && object.activeSelf())
            activate(object, true);
        else
            deactivate(object);
    }
}

void Engine::setSiblingIndex(SceneObject& object, int index) {
    auto& list = object.parent() ? EA::children(*object.parent()) : EA::roots(object.scene());
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    Owned<SceneObject> held = std::move(*it);
    list.erase(it);
    // Clamped after the removal, so the index counts positions among the other siblings. In a list
    // of three, index 7 becomes 2, the last place, and -2 becomes 0.
    const size_t at = std::clamp<size_t>(index < 0 ? 0 : static_cast<size_t>(index), 0, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(held));
}

// Only marks and queues; flushDestroys() does the work, so the object stays usable for the rest of
// the calling code. A delayed request leaves it unmarked, and an immediate one can still overtake
// it. The pending check keeps an object from being queued twice.
void Engine::destroy(SceneObject* object, float delaySeconds) {
    if (!object || !object->alive()) return;
    if (delaySeconds > 0.0f) {
        scheduler_.destroyLater(*object, delaySeconds);
        return;
    }
    if (object->destroyPending()) return;
    EA::markDestroyPending(*object);
    pendingDestroy_.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || !component->alive() || component->destroyPending()) return;
    EA::markDestroyPending(*component);
    pendingComponentDestroy_.emplace_back(component);
}

void Engine::detachFromTree(SceneObject& object) {
    auto& list = object.parent() ? EA::children(*object.parent()) : EA::roots(object.scene());
    // Erasing drops the tree's owning pointer, so a caller that goes on using the object must hold
    // another.
    std::erase_if(list, [&](auto& p) { return p.get() == &object; });
}

void Engine::destroyNow(SceneObject& object) {
    if (!object.alive()) return;
    // The whole subtree is marked first, so that nothing a callback does (re-parenting a
    // child away, activating it again) can bring part of it back.
    std::vector<std::shared_ptr<SceneObject>> subtree;
    walkTree(object, [&](SceneObject& o) {
        subtree.push_back(std::static_pointer_cast<SceneObject>(o.shared_from_this()));
        EA::markDestroyPending(o);
        return true;
    });

    // Switches the subtree off as a whole first, so onDisable normally reaches all its live
    // components before the first onDestroy.
    deactivate(object);
    for (auto& o : subtree) {
        if (o->activeInHierarchy()) deactivate(*o);  // moved away from the subtree by a callback
        auto comps = EA::snapshot(o->components());
        for (auto& c : comps) {
            scheduler_.stopAll(*c);
            scheduler_.cancelCalls(*c);
            // A component that never got onCreate gets no onDestroy either.
            if (EA::created(*c) && c->alive()) EA::callDestroy(*c);
            EA::markDead(*c);
        }
    }
    // Objects are marked dead only after the component loop, so an onDestroy handler still finds
    // the others in the subtree alive.
    for (auto& o : subtree) EA::markDead(*o);
    // Each object leaves whatever list holds it now; `subtree` keeps them alive meanwhile.
    for (auto& o : subtree) detachFromTree(*o);
}

void Engine::flushDestroys() {
    // Handlers of onDestroy may destroy more; a few rounds settle any sane cascade.
    for (int round = 0; round < kMaxDestructionRounds; ++round) {
        if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) return;
        // The queue is taken over whole, so requests made by callbacks land in the emptied member
        // and wait for the next round. Components go before objects within a round.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            scheduler_.stopAll(*c);
            scheduler_.cancelCalls(*c);
            disableComponent(*c);
            if (EA::created(*c)) EA::callDestroy(*c);
            EA::markDead(*c);
            // Erasing may free the component, so this must be the last use of `c`.
            std::erase_if(EA::components(c->object()), [c](auto& p) { return p.get() == c; });
        }
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    log_.error("destruction did not settle after " + std::to_string(kMaxDestructionRounds) +
               " rounds; the rest waits for the next frame");
}

}  // namespace spin
