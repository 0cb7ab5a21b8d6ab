#pragma once
// The play scene's component types that template files may name: the ball (ShootBall) and
// the effects' self-removal (AutoDestroy, field "Time").
namespace spin {

class Assets;

void registerPlayComponents(Assets& assets);

}  // namespace spin
