/*
 * Makes the play scene's components known to the given Assets by name; Controller is declared
 * through declareDumped, unlike the other two.
 */
#include "game/gameplay/PlayComponents.hpp"

#include "game/gameplay/AutoDestroy.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "platform/FieldTable.hpp"

namespace spin {

void registerPlayComponents(Assets& assets) {
    declareComponent<ShootBall>(assets, "ShootBall");
    declareComponent<AutoDestroy>(assets, "AutoDestroy");
    declareDumped<Controller>(assets, "Controller");
}

}  // namespace spin
