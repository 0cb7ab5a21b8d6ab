#pragma once
// A physics body: makes its object take part in the 2D physics world.
//
// Colliders on the body's object, or on objects below it (down to the next Body), are
// shapes of this body, placed in the body's frame. A collider with no Body above it gets a
// kinematic body of its own that follows its object.
//
//   type       who moves it
//   Static     nobody; moving the object moves the body at once (no bounce from the move)
//   Kinematic  its object: the body is driven by velocity towards wherever the object is at
//              each step, so a turning wall pushes balls the way a real one would
//   Dynamic    the physics world: the object's placement is written back after each step;
//              moving the object from code puts the body there
//
// The world has no gravity. Velocities are in canvas units per second, angular velocity in
// degrees per second, anticlockwise positive. Properties may be set at any time, also before
// the body exists (it is made at the next physics step) and inside contact handlers.
#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class BodyType { Static, Kinematic, Dynamic };

// The fastest a body moves, in canvas units per second: every speed up to this is honoured
// exactly (the world sub-steps as needed); a body asked for more is slowed to it, and that is
// logged once. Stage checks refuse launch speeds above it.
inline constexpr float kMaxBodySpeed = 30000.0f;

class Body final : public Component {
public:
    explicit Body(BodyType type = BodyType::Dynamic) : type_(type) {}

    BodyType type() const { return type_; }
    void setType(BodyType type);

    // Continuous collision also against other moving bodies. Moving bodies never pass
    // through static or kinematic walls, bullet or not; balls that may hit each other at
    // speed want this.
    bool bullet() const { return bullet_; }
    void setBullet(bool bullet);

    // A body that never turns from contacts (its object can still be turned by code).
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);

    // Dynamic bodies: their own velocity. Kinematic bodies: the velocity that follows their
    // object (setting it is ignored with a warning). Static bodies: zero.
    Vec2 velocity() const;
    void setVelocity(Vec2 unitsPerSecond);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // Slows the body down by this fraction per second, roughly (0: never).
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);

    static void fields(auto& t) {
        t.field("bodyType", &Body::type, &Body::setType)
            .names({{"Static", BodyType::Static},
                    {"Kinematic", BodyType::Kinematic},
                    {"Dynamic", BodyType::Dynamic}});
        t.field("bullet", &Body::bullet, &Body::setBullet);
        t.field("fixedRotation", &Body::fixedRotation, &Body::setFixedRotation);
        t.field("linearDamping", &Body::linearDamping, &Body::setLinearDamping).within(0, 1000);
        t.setter("velocity", &Body::setVelocity).within(-kMaxBodySpeed, kMaxBodySpeed);
        t.setter("angularVelocity", &Body::setAngularVelocity)
            .within(-bounds::kTurns * 10, bounds::kTurns * 10);
    }

private:
    friend class EngineAccess;
    void onEnable() override;
    void onDisable() override;

    BodyType type_;
    bool bullet_ = false;
    bool fixedRotation_ = false;
    // Kept while the body is out of the world (disabled, not yet made), for when it returns.
    Vec2 velocity_{};
    float angularVelocity_ = 0.0f;
    float linearDamping_ = 0.0f;
};

}  // namespace spin
