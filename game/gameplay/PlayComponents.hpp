#pragma once
// The play scene's component types that template files may name: the ball (ShootBall) and
// the effects' self-removal (AutoDestroy, field "Time"); and the Controller, for the dumps.
namespace spin {

class Assets;

void registerPlayComponents(Assets& assets);

}  // namespace spin
