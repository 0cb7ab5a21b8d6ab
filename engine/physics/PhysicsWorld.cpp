#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/physics/ColliderGeometry.hpp"
#include "engine/physics/PhysicsUnits.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"

namespace spin {

using namespace physics;
using EA = EngineAccess;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A kinematic body whose object jumps further than this in one sub-step is put there
// instead of driven: Box2D would clamp the travel at b2_maxTranslation (2 m = 200 units)
// and leave it behind, and no wall moves that fast on purpose.
constexpr float kTeleportUnitsPerSubStep = 150.0f;
constexpr float kTeleportDegreesPerSubStep = 60.0f;  // b2_maxRotation is 90
// Placement differences below these are rounding, not code moving the object.
constexpr float kSamePositionUnits = 0.01f;
constexpr float kSameDegrees = 0.01f;
// Slow balls still bounce (Box2D's default stops restitution below 1 m/s = 100 units/s).
constexpr float kRestitutionThreshold = 0.05f;

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

bool nearlySame(const Affine& x, const Affine& y) {
    return std::abs(x.a - y.a) < 1e-4f && std::abs(x.b - y.b) < 1e-4f && std::abs(x.c - y.c) < 1e-4f &&
           std::abs(x.d - y.d) < 1e-4f && std::abs(x.tx - y.tx) < kSamePositionUnits &&
           std::abs(x.ty - y.ty) < kSamePositionUnits;
}

std::string nameOf(const SceneObject& o) { return "\"" + o.name() + "\""; }

}  // namespace

// Box2D calls this while it is locked, so it only takes notes, and straightens the normals
// of balls against arcs.
struct PhysicsWorld::Recorder final : b2ContactListener {
    explicit Recorder(PhysicsWorld& w) : world(w) {}

    static ColliderSlot* slotOf(b2Fixture* f) {
        return reinterpret_cast<ColliderSlot*>(f->GetUserData().pointer);
    }

    // Box2D puts the polygon first in a polygon-circle contact and gives the normal of the
    // face (or corner) the circle touches. On an arc that is up to half a piece's turn off
    // the circle's normal, and where two pieces meet the solver may favour either; the true
    // radial normal, with the contact plane on the true circle, makes an arc a ring.
    static void roundArc(b2Contact* contact) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->GetType() != b2Shape::e_polygon || fb->GetType() != b2Shape::e_circle) return;
        const ColliderSlot* slot = slotOf(fa);
        if (!slot || !slot->arc.valid) return;
        b2Manifold* m = contact->GetManifold();
        if (m->pointCount != 1 || m->type != b2Manifold::e_faceA) return;
        const ArcSurface& arc = slot->arc;
        const b2Vec2 ball =
            b2Mul(fb->GetBody()->GetTransform(), static_cast<b2CircleShape*>(fb->GetShape())->m_p);
        const b2Vec2 local = b2MulT(fa->GetBody()->GetTransform(), ball);
        b2Vec2 radial(local.x - arc.centre.x, local.y - arc.centre.y);
        if (radial.Normalize() < b2_epsilon) return;
        if (arc.sweepDegrees < 360.0f) {
            // Past the ends the ball meets a cap or a corner, which Box2D has right.
            float at = std::atan2(radial.y, radial.x) * kRadToDeg - arc.startDegrees;
            at = std::fmod(at, 360.0f);
            if (at < 0.0f) at += 360.0f;
            if (at > arc.sweepDegrees) return;
        }
        constexpr float kSameSide = 0.866f;  // within 30 degrees of radial: a face, not a cap
        const float along = b2Dot(m->localNormal, radial);
        const b2Vec2 centre(arc.centre.x, arc.centre.y);
        if (along > kSameSide) {
            m->localNormal = radial;
            m->localPoint = centre + arc.outer * radial;
        } else if (along < -kSameSide) {
            m->localNormal = -radial;
            m->localPoint = centre + arc.inner * radial;
        }
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override { roundArc(contact); }

    void BeginContact(b2Contact* contact) override {
        roundArc(contact);
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        ColliderSlot* sa = slotOf(fa);
        ColliderSlot* sb = slotOf(fb);
        if (!sa || !sb || !sa->raw || !sb->raw) return;
        const uint64_t key = pairKey(sa->id, sb->id);
        // Another piece pair of the same colliders already touches: the same touch goes on.
        if (world.touching_[key]++ > 0) return;
        // Touching again within the step: the step's first touch stands for it.
        if (world.recorded_.contains(key)) return;
        world.recorded_.emplace(key, world.records_.size());
        Collider* ca = sa->raw;
        Collider* cb = sb->raw;
        Record r{Ref<Collider>(ca),
                 Ref<Collider>(cb),
                 sa->id,
                 sb->id,
                 {},
                 {},
                 false,
                 toUnits(fa->GetBody()->GetLinearVelocity()),
                 toUnits(fb->GetBody()->GetLinearVelocity())};
        const int count = contact->GetManifold()->pointCount;
        if (contact->IsTouching() && count > 0 && !fa->IsSensor() && !fb->IsSensor()) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            b2Vec2 p(0.0f, 0.0f);
            for (int i = 0; i < count; ++i) p += wm.points[i];
            p *= 1.0f / static_cast<float>(count);
            r.point = toUnits(p);
            r.normal = {wm.normal.x, wm.normal.y};
        } else {
            // Sensors carry no manifold: the middle of the two shapes stands in.
            const b2Vec2 a = fa->GetAABB(0).GetCenter(), b = fb->GetAABB(0).GetCenter();
            r.point = toUnits(0.5f * (a + b));
            r.normal = toUnits(b - a).normalized();
            r.sensor = fa->IsSensor() || fb->IsSensor();
        }
        world.records_.push_back(std::move(r));
    }

    void EndContact(b2Contact* contact) override {
        ColliderSlot* sa = slotOf(contact->GetFixtureA());
        ColliderSlot* sb = slotOf(contact->GetFixtureB());
        if (!sa || !sb) return;
        auto it = world.touching_.find(pairKey(sa->id, sb->id));
        if (it != world.touching_.end() && --it->second <= 0) world.touching_.erase(it);
    }
    PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      recorder_(std::make_unique<Recorder>(*this)) {
    world_->SetContactListener(recorder_.get());
    world_->SetContinuousPhysics(true);
    // Balls never come to rest in a world without gravity, and a sleeping ball would not
    // notice a ring that starts to turn against it.
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
    world_.reset();
}

// ---- component hooks ------------------------------------------------------------------

void PhysicsWorld::addBody(Body& body) {
    ++structure_;
    SceneObject& o = body.object();
    if (bodyKeptFor(explicitBodies_, o) != 0) {
        engine_.log().error("physics: " + nameOf(o) + " has a second Body; only the first one counts");
        return;
    }
    const unsigned id = nextId_++;
    ids_[&body] = id;
    BodySlot& slot = bodies_[id];
    slot.object.reset(&o);
    slot.raw = &o;
    slot.component.reset(&body);
    explicitBodies_[&o] = id;
    ++bodiesToMake_;
}

void PhysicsWorld::removeBody(Body& body) {
    const unsigned id = takeId(body);
    ++structure_;
    auto it = bodies_.find(id);
    if (it == bodies_.end()) return;
    if (b2Body* b = it->second.body; b && body.type() == BodyType::Dynamic) {
        // Kept for when the body is enabled again.
        EA::storedVelocity(body) = toUnits(b->GetLinearVelocity());
        EA::storedAngularVelocity(body) = b->GetAngularVelocity() * kRadToDeg;
    }
    destroyBody(id);
}

void PhysicsWorld::addCollider(Collider& collider) {
    const unsigned id = nextId_++;
    ids_[&collider] = id;
    ColliderSlot& slot = colliders_[id];
    slot.id = id;
    slot.ref.reset(&collider);
    slot.raw = &collider;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    const unsigned id = takeId(collider);
    auto it = colliders_.find(id);
    if (it == colliders_.end()) return;
    detach(id, it->second);
    colliders_.erase(it);
}

unsigned PhysicsWorld::idOf(const Component& c) const {
    auto it = ids_.find(&c);
    return it == ids_.end() ? 0 : it->second;
}

unsigned PhysicsWorld::takeId(const Component& c) {
    auto it = ids_.find(&c);
    if (it == ids_.end()) return 0;
    const unsigned id = it->second;
    ids_.erase(it);
    return id;
}

b2Body* PhysicsWorld::b2BodyOf(const Body& body) const {
    auto it = bodies_.find(idOf(body));
    return it == bodies_.end() ? nullptr : it->second.body;
}

void PhysicsWorld::bodyChanged(Body& body) {
    auto it = bodies_.find(idOf(body));
    if (it != bodies_.end() && it->second.body) applySettings(it->second);
}

Vec2 PhysicsWorld::velocityOf(const Body& body) const {
    if (b2Body* b = b2BodyOf(body)) return toUnits(b->GetLinearVelocity());
    return body.type() == BodyType::Dynamic ? EA::storedVelocity(body) : Vec2{};
}

float PhysicsWorld::angularVelocityOf(const Body& body) const {
    if (b2Body* b = b2BodyOf(body)) return b->GetAngularVelocity() * kRadToDeg;
    return body.type() == BodyType::Dynamic ? EA::storedAngularVelocity(body) : 0.0f;
}

void PhysicsWorld::setVelocity(Body& body, Vec2 v) {
    if (b2Body* b = b2BodyOf(body)) b->SetLinearVelocity(toMetres(v));
}

void PhysicsWorld::setAngularVelocity(Body& body, float degreesPerSecond) {
    if (b2Body* b = b2BodyOf(body)) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

size_t PhysicsWorld::fixtureCount(const Collider& collider) const {
    auto it = colliders_.find(idOf(collider));
    return it == colliders_.end() ? 0 : it->second.fixtures.size();
}

b2Body* PhysicsWorld::bodyOf(const Collider& collider) const {
    auto it = colliders_.find(idOf(collider));
    if (it == colliders_.end() || it->second.body == 0) return nullptr;
    auto b = bodies_.find(it->second.body);
    return b == bodies_.end() ? nullptr : b->second.body;
}

// ---- bookkeeping ----------------------------------------------------------------------

void PhysicsWorld::refreshPose(BodySlot& slot) {
    if (slot.poseStep == stamp_) return;
    slot.poseStep = stamp_;
    SceneObject* o = slot.object.get();
    if (!o) return;
    const uint64_t stamp = EA::worldStamp(*o);
    if (stamp == slot.worldStamp) return;
    slot.worldStamp = stamp;
    const Affine& w = slot.world = o->worldMatrix();
    slot.targetPosition = w.origin();
    // The body's frame turns with the object's x axis and does not scale.
    const float len = std::sqrt(w.a * w.a + w.b * w.b);
    const float c = len > 0.0f ? w.a / len : 1.0f, s = len > 0.0f ? w.b / len : 0.0f;
    slot.targetCos = c;
    slot.targetSin = s;
    // The inverse of turning by (c, s) and moving to the origin.
    slot.inverseFrame = {c, -s, s, c, -(c * w.tx + s * w.ty), s * w.tx - c * w.ty};
}

float PhysicsWorld::targetDegrees(const BodySlot& slot) {
    return std::atan2(slot.targetSin, slot.targetCos) * kRadToDeg;
}

void PhysicsWorld::remember(BodySlot& slot) {
    const SceneObject* o = slot.object.get();
    if (!o) return;
    slot.lastLocalPosition = o->localPosition();
    slot.lastLocalDegrees = o->localRotation();
    slot.placedStamp = EA::worldStamp(*o);
}

void PhysicsWorld::applySettings(BodySlot& slot) {
    b2Body* b = slot.body;
    if (Body* c = slot.component.get()) {
        if (b->GetType() != toBox2d(c->type())) b->SetType(toBox2d(c->type()));
        b->SetBullet(c->bullet());
        b->SetFixedRotation(c->fixedRotation());
        b->SetLinearDamping(std::max(0.0f, c->linearDamping()));
    } else if (b->GetType() != b2_kinematicBody) {
        b->SetType(b2_kinematicBody);
    }
}

void PhysicsWorld::makeBody(BodySlot& slot) {
    refreshPose(slot);
    b2BodyDef def;
    Body* c = slot.component.get();
    def.type = c ? toBox2d(c->type()) : b2_kinematicBody;
    def.position = toMetres(slot.targetPosition);
    def.angle = targetDegrees(slot) * kDegToRad;
    if (c && c->type() == BodyType::Dynamic) {
        def.linearVelocity = toMetres(EA::storedVelocity(*c));
        def.angularVelocity = EA::storedAngularVelocity(*c) * kDegToRad;
    }
    slot.body = world_->CreateBody(&def);
    remember(slot);
    applySettings(slot);
}

unsigned PhysicsWorld::bodyKeptFor(std::unordered_map<const SceneObject*, unsigned>& index,
                                   const SceneObject& object) {
    auto it = index.find(&object);
    if (it == index.end()) return 0;
    const unsigned id = it->second;
    auto slot = bodies_.find(id);
    if (slot != bodies_.end() && slot->second.object.get() == &object) return id;
    // The address is all the index knows, and a new object may have been given the address
    // of one that is gone; handing it the old body would pin it to where the old one stood.
    engine_.log().error("physics: a stale body was found for " + nameOf(object) + "; it was dropped");
    index.erase(it);
    destroyBody(id);
    return 0;
}

unsigned PhysicsWorld::implicitBodyFor(SceneObject& object) {
    if (const unsigned kept = bodyKeptFor(implicitBodies_, object)) return kept;
    const unsigned id = nextId_++;
    BodySlot& slot = bodies_[id];
    slot.object.reset(&object);
    slot.raw = &object;
    implicitBodies_[&object] = id;
    makeBody(slot);
    return id;
}

unsigned PhysicsWorld::ownerOf(SceneObject& object) {
    for (SceneObject* p = &object; p; p = p->parent())
        if (const unsigned kept = bodyKeptFor(explicitBodies_, *p)) return kept;
    return implicitBodyFor(object);
}

void PhysicsWorld::destroyBody(unsigned id) {
    auto it = bodies_.find(id);
    if (it == bodies_.end()) return;
    BodySlot& slot = it->second;
    // Box2D takes the fixtures with the body; the colliders find a new body at the next sync.
    for (unsigned cid : slot.colliders)
        if (auto c = colliders_.find(cid); c != colliders_.end()) {
            c->second.fixtures.clear();
            c->second.body = 0;
            c->second.bodySlot = nullptr;
            c->second.builtRevision = 0;
        }
    if (slot.body) {
        if (world_->IsLocked())
            lockedBodyRemovals_.push_back(slot.body);
        else
            world_->DestroyBody(slot.body);
    }
    if (auto k = implicitBodies_.find(slot.raw); k != implicitBodies_.end() && k->second == id)
        implicitBodies_.erase(k);
    if (auto k = explicitBodies_.find(slot.raw); k != explicitBodies_.end() && k->second == id)
        explicitBodies_.erase(k);
    bodies_.erase(it);
}

// `id` is passed rather than read from the collider: by the time it is removed, the
// collider no longer carries it.
void PhysicsWorld::detach(unsigned id, ColliderSlot& slot) {
    for (b2Fixture* f : slot.fixtures) {
        if (world_->IsLocked()) {
            // Destroyed after the step, when the slot may be gone: its touches end here.
            f->GetUserData().pointer = 0;
            lockedFixtureRemovals_.push_back(f);
        } else {
            f->GetBody()->DestroyFixture(f);
        }
    }
    slot.fixtures.clear();
    std::erase_if(touching_, [id](const auto& t) {
        return static_cast<unsigned>(t.first >> 32) == id || static_cast<unsigned>(t.first) == id;
    });
    const unsigned bodyId = slot.body;
    slot.body = 0;
    slot.bodySlot = nullptr;
    slot.builtRevision = 0;
    auto it = bodies_.find(bodyId);
    if (it == bodies_.end()) return;
    std::erase(it->second.colliders, id);
    if (!it->second.component.get() && it->second.colliders.empty()) destroyBody(bodyId);
}

void PhysicsWorld::flushLockedRemovals() {
    for (b2Fixture* f : lockedFixtureRemovals_) f->GetBody()->DestroyFixture(f);
    lockedFixtureRemovals_.clear();
    for (b2Body* b : lockedBodyRemovals_) world_->DestroyBody(b);
    lockedBodyRemovals_.clear();
}

void PhysicsWorld::build(ColliderSlot& slot, BodySlot& body, const Affine& toBody) {
    for (b2Fixture* f : slot.fixtures) f->GetBody()->DestroyFixture(f);
    slot.fixtures.clear();
    Collider& c = *slot.raw;
    slot.toBody = toBody;
    slot.builtRevision = c.revision();
    Geometry g = buildGeometry(c, toBody);
    if (!g.error.empty()) {
        if (slot.loggedRevision != c.revision()) {
            slot.loggedRevision = c.revision();
            engine_.log().error("physics: the collider of " + nameOf(c.object()) +
                                " has no shape: " + g.error);
        }
        return;
    }
    b2FixtureDef def;
    def.friction = std::isfinite(c.friction()) ? std::max(0.0f, c.friction()) : 0.0f;
    def.restitution = std::isfinite(c.restitution()) ? std::max(0.0f, c.restitution()) : 0.0f;
    def.restitutionThreshold = kRestitutionThreshold;
    def.density = std::isfinite(c.density()) ? std::max(0.0f, c.density()) : 0.0f;
    def.isSensor = c.isSensor();
    def.filter.categoryBits = c.category();
    def.filter.maskBits = c.mask();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&slot);
    slot.arc = {};
    if (c.kind() == ColliderKind::Arc) {
        // Only a turned and evenly scaled arc is still a circle in the body's frame.
        const Vec2 s = toBody.scale();
        const bool similar = std::abs(toBody.a - toBody.d) < 1e-4f * std::abs(s.x) &&
                             std::abs(toBody.b + toBody.c) < 1e-4f * std::abs(s.x) && s.y > 0;
        if (similar) {
            const auto& arc = static_cast<const ArcCollider&>(c);
            const float k = s.x * kMetresPerUnit;
            float start = arc.startAngle() + toBody.rotationDegrees(), sweep = arc.sweep();
            if (sweep < 0) {
                start += sweep;
                sweep = -sweep;
            }
            slot.arc.valid = true;
            slot.arc.centre = toBody.apply(arc.offset()) * kMetresPerUnit;
            slot.arc.inner = std::max(0.0f, arc.radius() - 0.5f * arc.thickness()) * k;
            slot.arc.outer = (arc.radius() + 0.5f * arc.thickness()) * k;
            slot.arc.startDegrees = start;
            slot.arc.sweepDegrees = std::min(sweep, 360.0f);
        }
    }
    slot.fixtures.reserve(g.pieces.size());
    for (const ShapePiece& piece : g.pieces) {
        if (piece.circle) {
            b2CircleShape shape;
            shape.m_p.Set(piece.centre.x, piece.centre.y);
            shape.m_radius = piece.radius;
            def.shape = &shape;
            slot.fixtures.push_back(body.body->CreateFixture(&def));
        } else {
            b2Vec2 pts[b2_maxPolygonVertices];
            const int n = static_cast<int>(piece.points.size());
            for (int i = 0; i < n; ++i)
                pts[i].Set(piece.points[static_cast<size_t>(i)].x, piece.points[static_cast<size_t>(i)].y);
            b2PolygonShape shape;
            shape.Set(pts, n);
            def.shape = &shape;
            slot.fixtures.push_back(body.body->CreateFixture(&def));
        }
    }
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::sync() {
    ++stamp_;
    const bool recheckOwners = structure_ != seenStructure_ || engine_.hierarchyEpoch() != seenHierarchy_;
    if (bodiesToMake_ > 0)
        for (auto& [id, slot] : bodies_)
            if (!slot.body) makeBody(slot);
    bodiesToMake_ = 0;
    for (auto it = colliders_.begin(); it != colliders_.end();) {
        const unsigned id = it->first;
        ColliderSlot& slot = it->second;
        Collider* c = slot.ref.get();
        if (!c) {
            // Gone without being removed: its shapes would hand the contact recorder a
            // dangling collider, and its body would outlive it.
            detach(id, slot);
            it = colliders_.erase(it);
            continue;
        }
        ++it;
        SceneObject& o = c->object();
        if (recheckOwners || slot.body == 0) {
            const unsigned owner = ownerOf(o);
            if (owner != slot.body) {
                detach(id, slot);
                slot.body = owner;
                slot.bodySlot = &bodies_.at(owner);
                slot.bodySlot->colliders.push_back(id);
            }
        }
        BodySlot& body = *slot.bodySlot;
        if (!body.body) makeBody(body);
        refreshPose(body);
        // Where nothing moved relative to the body since the shape was built, it stands.
        const bool ownObject = &o == body.raw;
        const uint64_t stamp = ownObject ? body.worldStamp : EA::worldStamp(o);
        if (slot.builtRevision == c->revision() && stamp == slot.builtStamp &&
            body.worldStamp == slot.builtBodyStamp)
            continue;
        slot.builtStamp = stamp;
        slot.builtBodyStamp = body.worldStamp;
        const Affine toBody = body.inverseFrame * (ownObject ? body.world : o.worldMatrix());
        if (slot.builtRevision != c->revision() || !nearlySame(toBody, slot.toBody))
            build(slot, body, toBody);
    }
    seenStructure_ = structure_;
    seenHierarchy_ = engine_.hierarchyEpoch();
}

namespace {

// The turn, in degrees, from the body's rotation to (c, s). A frame's turn is small, and
// then a short series stands in for atan2 (within a millionth of a degree; the next frame
// corrects what is left anyway).
float turnTo(const b2Rot& now, float c, float s) {
    const float sine = now.c * s - now.s * c, cosine = now.c * c + now.s * s;
    if (cosine > 0.99f) return (sine + sine * sine * sine * (1.0f / 6.0f)) * kRadToDeg;
    return std::atan2(sine, cosine) * kRadToDeg;
}

}  // namespace

void PhysicsWorld::prepare(float dt, int subSteps) {
    for (auto& [id, slot] : bodies_) {
        b2Body* b = slot.body;
        if (!b || !slot.object) continue;
        const Body* c = slot.component.get();
        const BodyType type = c ? c->type() : BodyType::Kinematic;
        if (type == BodyType::Dynamic) {
            // Its object follows it; only code that moved the object puts it elsewhere.
            const SceneObject& o = *slot.raw;
            if ((o.localPosition() - slot.lastLocalPosition).length() > kSamePositionUnits ||
                std::abs(wrapDegrees(o.localRotation() - slot.lastLocalDegrees)) > kSameDegrees) {
                refreshPose(slot);
                b->SetTransform(toMetres(slot.targetPosition), targetDegrees(slot) * kDegToRad);
                remember(slot);
            }
            continue;
        }
        refreshPose(slot);
        if (type == BodyType::Kinematic) {
            const Vec2 move = slot.targetPosition - toUnits(b->GetPosition());
            const float turn = turnTo(b->GetTransform().q, slot.targetCos, slot.targetSin);
            const float n = static_cast<float>(subSteps);
            if (move.length() / n > kTeleportUnitsPerSubStep ||
                std::abs(turn) / n > kTeleportDegreesPerSubStep) {
                b->SetTransform(toMetres(slot.targetPosition), targetDegrees(slot) * kDegToRad);
                b->SetLinearVelocity({0.0f, 0.0f});
                b->SetAngularVelocity(0.0f);
            } else {
                b->SetLinearVelocity(toMetres(move / dt));
                b->SetAngularVelocity(turn * kDegToRad / dt);
            }
            continue;
        }
        // Static: put where its object was moved to.
        if (slot.worldStamp != slot.placedStamp) {
            slot.placedStamp = slot.worldStamp;
            b->SetTransform(toMetres(slot.targetPosition), targetDegrees(slot) * kDegToRad);
        }
    }
}

float PhysicsWorld::limitSpeeds() {
    float fastest = 0.0f;
    for (auto& [id, slot] : bodies_) {
        b2Body* b = slot.body;
        if (!b || b->GetType() != b2_dynamicBody) continue;
        const b2Vec2 v = b->GetLinearVelocity();
        float speed = v.Length() * kUnitsPerMetre;
        if (speed > kMaxBodySpeed) {
            b->SetLinearVelocity((kMaxBodySpeed / speed) * v);
            if (!speedLogged_) {
                speedLogged_ = true;
                const SceneObject* o = slot.object.get();
                engine_.log().warn("physics: " + (o ? nameOf(*o) : std::string("a body")) +
                                   " was asked for " + std::to_string(static_cast<int>(speed)) +
                                   " units/s; the top speed is " +
                                   std::to_string(static_cast<int>(kMaxBodySpeed)) +
                                   ", and faster bodies are slowed to it (said once)");
            }
            speed = kMaxBodySpeed;
        }
        fastest = std::max(fastest, speed);
    }
    return fastest;
}

void PhysicsWorld::writeBack() {
    for (auto& [id, slot] : bodies_) {
        b2Body* b = slot.body;
        if (!b) continue;
        // Box2D never wraps an angle, and a float of a few thousand turns no longer resolves
        // a degree: each body is turned back by whole turns once past a half.
        if (const float angle = b->GetAngle(); std::abs(angle) > kPi)
            b->SetTransform(b->GetPosition(), wrapDegrees(angle * kRadToDeg) * kDegToRad);
        if (b->GetType() != b2_dynamicBody) continue;
        SceneObject* o = slot.object.get();
        if (!o) continue;
        const Vec2 p = toUnits(slot.body->GetPosition());
        const float degrees = slot.body->GetAngle() * kRadToDeg;
        o->setPosition(p);
        o->setRotation(wrapDegrees(degrees));
        // Read back what the object now says, so rounding in its parent's frame is not
        // mistaken for a move by code at the next step.
        remember(slot);
    }
}

void PhysicsWorld::deliverTo(Collider& own, Collider& other, const Record& r, bool ownIsA) {
    const unsigned ownId = ownIsA ? r.idA : r.idB;
    if (!own.activeAndEnabled() || EA::silenced(own)) return;
    Contact contact;
    contact.other = &other.object();
    contact.collider = &own;
    contact.otherCollider = &other;
    contact.point = r.point;
    contact.normal = ownIsA ? r.normal : -r.normal;
    contact.sensor = r.sensor;
    contact.velocity = ownIsA ? r.velocityA : r.velocityB;
    contact.otherVelocity = ownIsA ? r.velocityB : r.velocityA;

    SceneObject* receivers[2] = {&own.object(), nullptr};
    if (auto cs = colliders_.find(ownId); cs != colliders_.end())
        if (auto bs = bodies_.find(cs->second.body); bs != bodies_.end())
            if (bs->second.component.get() && bs->second.raw != &own.object())
                receivers[1] = bs->second.object.get();
    for (SceneObject* target : receivers) {
        if (!target || !target->activeInHierarchy() || target->isBeingDestroyed()) continue;
        auto components = EA::snapshot(target->components());
        for (auto& comp : components) {
            if (EA::silenced(*comp) || !EA::live(*comp)) continue;
            try {
                EA::callContact(*comp, contact);
            } catch (const std::exception& e) {
                engine_.log().error("contact handler on " + nameOf(*target) + " failed: " + e.what());
            }
        }
    }
}

void PhysicsWorld::deliver() {
    auto records = std::move(records_);
    records_.clear();
    recorded_.clear();
    for (const Record& r : records) {
        Collider* a = r.a.get();
        Collider* b = r.b.get();
        // A touch with something already going is no touch: two balls on one point in one
        // step collect it once. Within a pair, both sides hear it unless the first one's
        // handler dooms the second.
        if (!a || !b || EA::silenced(*a) || EA::silenced(*b)) continue;
        if (r.idA <= r.idB) {
            deliverTo(*a, *b, r, true);
            deliverTo(*b, *a, r, false);
        } else {
            deliverTo(*b, *a, r, false);
            deliverTo(*a, *b, r, true);
        }
    }
}

void PhysicsWorld::step(float dt) {
    sync();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;  // paused: nothing moves, nothing touches
    const float fastest = limitSpeeds();
    const float needed = std::max(dt / kMaxSubStep, fastest * dt / kMaxTravelPerSubStep);
    const int subSteps = std::clamp(static_cast<int>(std::ceil(needed - 1e-3f)), 1, kMaxSubSteps);
    const float h = dt / static_cast<float>(subSteps);
    prepare(dt, subSteps);
    for (int i = 0; i < subSteps; ++i) world_->Step(h, kVelocityIterations, kPositionIterations);
    flushLockedRemovals();
    writeBack();
    deliver();
}

}  // namespace spin
