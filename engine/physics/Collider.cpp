#include "platform/physics/Collider.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace spin {

void Collider::onEnable() { Engine::of(runtime()).physics().addCollider(*this); }
void Collider::onDisable() { Engine::of(runtime()).physics().removeCollider(*this); }

}  // namespace spin
