#pragma once
// Measures the stage files and the play scene agree on, in canvas units. The stage root sits
// at the play scene's centre point; the launcher orbits it outside everything a stage holds.
namespace spin::stage {

// Everything a stage holds stays within this distance of the centre.
inline constexpr float kStageRadius = 400.0f;
// The launcher's orbit: a ball leaves from here, so its launch speed is this times the
// stage's BallShootingSpeed.
inline constexpr float kLauncherRadius = 470.0f;
// Radii of the ring sprites ("Ring150" ...) a ring arc may use.
inline constexpr int kRingRadii[] = {150, 225, 300, 375};
constexpr bool isRingRadius(int r) {
    for (int ring : kRingRadii)
        if (r == ring) return true;
    return false;
}
// The lit tube of rings and walls, as drawn, and what a file may make of it.
inline constexpr float kTubeThickness = 26.0f;
inline constexpr float kMinThickness = 20.0f, kMaxThickness = 40.0f;
// The body of a target inside its 96 px sprite, and the ball's.
inline constexpr float kTargetRadius = 34.0f;
inline constexpr float kBallRadius = 22.0f;
// Backgrounds of the play scene ("Background1" ... "Background6").
inline constexpr int kBackgroundCount = 6;

}  // namespace spin::stage
