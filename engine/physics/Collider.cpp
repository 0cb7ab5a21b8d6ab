/*
 * Registers a collider with its engine's physics world when it is enabled and takes it out when it
 * is disabled.
 */
#include "platform/physics/Collider.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace spin {

void Collider::onEnable() { EngineAccess::engine(*this).physics().addCollider(*this); }
void Collider::onDisable() { EngineAccess::engine(*this).physics().removeCollider(*this); }

}  // namespace spin
