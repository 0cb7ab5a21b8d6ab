/*
 * Passes a body's settings and velocities between the component and its engine's physics world.
 * Enabling adds the body to the world and disabling removes it; a setter stores its value in the
 * component and then tells the world. Velocities are read back from the world, not from the stored
 * fields. Setting one is refused with a log line unless the body is dynamic and the value is
 * finite.
 */
#include "platform/physics/Body.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {
PhysicsWorld& worldOf(const Component& c) { return EngineAccess::engine(c).physics(); }
}  // namespace

void Body::onEnable() { worldOf(*this).addBody(*this); }
void Body::onDisable() { worldOf(*this).removeBody(*this); }

void Body::setType(BodyType type) {
    if (type == type_) return;
    // The current motion is read from the world while the body is still dynamic, and kept in the
    // fields before the change is announced.
    if (type_ == BodyType::Dynamic) {
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    type_ = type;
    worldOf(*this).bodyChanged(*this);
}

void Body::setBullet(bool bullet) {
    bullet_ = bullet;
    worldOf(*this).bodyChanged(*this);
}

void Body::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    worldOf(*this).bodyChanged(*this);
}

void Body::setLinearDamping(float damping) {
    // Unlike a bad velocity, a bad damping is not ignored: it becomes 0, without a log line.
    linearDamping_ = std::isfinite(damping) ? damping : 0.0f;
    worldOf(*this).bodyChanged(*this);
}

Vec2 Body::velocity() const { return worldOf(*this).velocityOf(*this); }

float Body::angularVelocity() const { return worldOf(*this).angularVelocityOf(*this); }

void Body::setVelocity(Vec2 v) {
    // Checked before the type, so a bad value is logged as an error whatever the body's type. The
    // old velocity stays.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        runtime().log().error("physics: a velocity that is not a number was given to \"" + object().name() +
                              "\"; ignored");
        return;
    }
    if (type_ != BodyType::Dynamic) {
        runtime().log().warn("physics: \"" + object().name() +
                             "\" is not dynamic; its object drives it, so setVelocity is ignored");
        return;
    }
    velocity_ = v;
    worldOf(*this).setVelocity(*this, v);
}

void Body::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        runtime().log().error("physics: an angular velocity that is not a number was given to \"" +
                              object().name() + "\"; ignored");
        return;
    }
    if (type_ != BodyType::Dynamic) {
        runtime().log().warn("physics: \"" + object().name() +
                             "\" is not dynamic; its object drives it, so setAngularVelocity is ignored");
        return;
    }
    angularVelocity_ = degreesPerSecond;
    worldOf(*this).setAngularVelocity(*this, degreesPerSecond);
}

}  // namespace spin
