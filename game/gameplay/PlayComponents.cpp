#include "game/gameplay/PlayComponents.hpp"

#include "game/gameplay/AutoDestroy.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "platform/Assets.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void registerPlayComponents(Assets& assets) {
    assets.registerComponent("ShootBall", [](SceneObject& o, const Fields&) { o.add<ShootBall>(); });
    assets.registerComponent("AutoDestroy", [](SceneObject& o, const Fields& f) {
        o.add<AutoDestroy>()->Time = f.number("Time", 0.0f);
    });
}

}  // namespace spin
