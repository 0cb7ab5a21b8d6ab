#pragma once
// One touch between two colliders, as a component sees it in onContact.
//
// A touch is one per collider pair, however many pieces the engine builds a collider from
// (an arc is dozens): it is reported once when the two start to touch, with the first point,
// normal and velocities of that physics step, and again only after they have come apart. No
// contact reaches an object that is being destroyed, and none is reported with one.
//
// Contacts are recorded while the physics world steps and delivered after the step, when the
// world is unlocked: a handler may destroy, deactivate, re-tag and create objects, and create
// or remove bodies. The pointers are valid for the duration of the call only; keep a
// Ref<SceneObject> to hold on to the other object.
#include "platform/Math.hpp"

namespace spin {

class SceneObject;
class Collider;

struct Contact {
    SceneObject* other = nullptr;  // the object that carries the other collider
    Collider* collider = nullptr;  // this side's collider (on this object or below it)
    Collider* otherCollider = nullptr;
    Vec2 point{};          // where they touch, canvas units
    Vec2 normal{};         // unit vector from this side towards the other
    bool sensor = false;   // an overlap with (or of) a sensor: nothing bounced
    Vec2 velocity{};       // this side's body as they met, units per second
    Vec2 otherVelocity{};  // the other side's body as they met
};

}  // namespace spin
