#pragma once
// The Box2D world behind Body and Collider (see platform/physics/Body.hpp).
//
// One step (frame step 7), in this order:
//   1. sync: bodies and shapes that were enabled since the last step are made; shapes whose
//      object moved relative to its body, was re-parented or was re-scaled, or whose
//      properties changed, are rebuilt; shapes move to the right body. An object is looked
//      at again only when it or something above it was placed since (its placement stamp),
//      and owners only when a body came or went or an object changed parents.
//   2. with dt > 0: kinematic bodies get the velocity that takes them to their object's
//      placement over dt; static and dynamic bodies whose object was moved by code are put
//      there
//   3. Box2D steps, sub-stepped so that no step is longer than 1/60 s and the fastest body
//      travels at most kMaxTravelPerSubStep in each (bodies above kMaxBodySpeed are slowed
//      to it first, logged once); BeginContact and EndContact only take notes
//   4. every body's angle is wrapped; dynamic bodies write their placement back to their
//      objects
//   5. recorded contacts are delivered, in the order Box2D found them; each to the lower-id
//      collider's side first (ids follow enabling order), then to the other
//
// A touch is one per collider pair, however many Box2D pieces either collider is made of
// (an arc has dozens): a pair touches while any of its piece pairs does, and a contact is
// recorded when it starts to touch, at most once a step, with the first point, normal and
// velocities of the step. A pair is delivered only while neither side is being destroyed,
// and nothing is delivered to a side that is (SceneObject::isBeingDestroyed).
//
// Box2D is locked during 3 only, and no game code runs then. Bodies and shapes are made in
// 1; removal happens at once when a component is disabled, or right after 3 should it ever
// be asked for while locked.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Math.hpp"
#include "platform/Ref.hpp"

class b2Body;
class b2Fixture;
class b2World;

namespace spin {

class Body;
class Collider;
class Component;
class Engine;
class SceneObject;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Frame step 7: one step of `dt` game seconds (nothing moves at 0), then contact delivery.
    void step(float dt);

    // Component hooks (engine/physics/Body.cpp, Collider.cpp).
    void addBody(Body& body);
    void removeBody(Body& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void bodyChanged(Body& body);
    Vec2 velocityOf(const Body& body) const;
    float angularVelocityOf(const Body& body) const;
    void setVelocity(Body& body, Vec2 unitsPerSecond);
    void setAngularVelocity(Body& body, float degreesPerSecond);

    // For tests and tools.
    b2World& box2d() { return *world_; }
    size_t bodyCount() const { return bodies_.size(); }
    // Box2D fixtures built for the collider (0 while it has none).
    size_t fixtureCount(const Collider& collider) const;
    // The b2Body a collider is part of, nullptr while it has none.
    b2Body* bodyOf(const Collider& collider) const;

private:
    struct Recorder;
    struct BodySlot {
        Ref<SceneObject> object;
        SceneObject* raw = nullptr;
        Ref<Body> component;  // empty for a collider's own kinematic body
        b2Body* body = nullptr;
        std::vector<unsigned> colliders;
        // The object's placement, as of the last sync in which anything above it had moved
        // (worldStamp, EngineAccess::worldStamp): kept here, beside the look-up, so that an
        // object that stands still costs nothing more.
        Affine world{};
        Vec2 targetPosition{};
        float targetCos = 1.0f, targetSin = 0.0f;  // the turn of the object's x axis
        Affine inverseFrame{};                     // world -> body frame (unscaled)
        uint64_t worldStamp = 0;
        int64_t poseStep = -1;
        // Where the body was put or written back last; a difference means code moved it.
        // Dynamic bodies compare the local placement, so a parent that moves does not drag
        // a flying ball along; static ones the object's world stamp.
        uint64_t placedStamp = 0;
        Vec2 lastLocalPosition{};
        float lastLocalDegrees = 0.0f;
    };
    // An arc in its body's frame, metres: lets a ball bounce off the true circle rather
    // than off the straight piece it happens to touch.
    struct ArcSurface {
        bool valid = false;
        Vec2 centre{};
        float inner = 0.0f, outer = 0.0f;
        float startDegrees = 0.0f, sweepDegrees = 0.0f;  // sweep >= 0
    };
    struct ColliderSlot {
        unsigned id = 0;
        Ref<Collider> ref;
        Collider* raw = nullptr;
        unsigned body = 0;
        BodySlot* bodySlot = nullptr;  // bodies_[body] while body != 0
        // What the shape was built against: the collider's object's and the body's stamps.
        uint64_t builtStamp = 0, builtBodyStamp = 0;
        std::vector<b2Fixture*> fixtures;
        Affine toBody{};
        unsigned builtRevision = 0;
        unsigned loggedRevision = 0;  // the revision whose error was logged
        ArcSurface arc;
    };
    struct Record {
        Ref<Collider> a, b;
        unsigned idA, idB;
        Vec2 point, normal;  // normal from a to b
        bool sensor;
        Vec2 velocityA, velocityB;
    };
    static uint64_t pairKey(unsigned a, unsigned b) {
        return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
    }

    // The world's key of an enabled body or collider (0: none), and its removal.
    unsigned idOf(const Component& c) const;
    unsigned takeId(const Component& c);
    b2Body* b2BodyOf(const Body& body) const;
    void sync();
    void prepare(float dt, int subSteps);
    // Slows bodies above kMaxBodySpeed to it; the fastest speed left, units per second.
    float limitSpeeds();
    void writeBack();
    void deliver();
    void deliverTo(Collider& own, Collider& other, const Record& r, bool ownIsA);
    void refreshPose(BodySlot& slot);
    static float targetDegrees(const BodySlot& slot);
    unsigned ownerOf(SceneObject& object);
    // The body `index` keeps for `object`, or 0; drops an entry left by an object that is gone.
    unsigned bodyKeptFor(std::unordered_map<const SceneObject*, unsigned>& index, const SceneObject& object);
    unsigned implicitBodyFor(SceneObject& object);
    void makeBody(BodySlot& slot);
    void destroyBody(unsigned id);
    void detach(unsigned id, ColliderSlot& slot);
    void build(ColliderSlot& slot, BodySlot& body, const Affine& toBody);
    void applySettings(BodySlot& slot);
    void remember(BodySlot& slot);
    void flushLockedRemovals();

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Recorder> recorder_;
    unsigned nextId_ = 1;
    int64_t stamp_ = 0;
    // Bodies come and go (structure_), objects change parents (the engine's count): only
    // then can a collider's owning body change.
    uint64_t structure_ = 1, seenStructure_ = 0, seenHierarchy_ = 0;
    int bodiesToMake_ = 0;  // explicit bodies added since the last sync
    std::map<unsigned, BodySlot> bodies_;
    std::map<unsigned, ColliderSlot> colliders_;
    // The keys of enabled bodies and colliders: the components carry no physics state.
    std::unordered_map<const Component*, unsigned> ids_;
    std::unordered_map<const SceneObject*, unsigned> explicitBodies_;
    std::unordered_map<const SceneObject*, unsigned> implicitBodies_;
    std::vector<Record> records_;
    // Piece pairs touching, per collider pair; and this step's record of each pair.
    std::unordered_map<uint64_t, int> touching_;
    std::unordered_map<uint64_t, size_t> recorded_;
    std::vector<b2Body*> lockedBodyRemovals_;
    bool speedLogged_ = false;
    std::vector<b2Fixture*> lockedFixtureRemovals_;
};

}  // namespace spin
