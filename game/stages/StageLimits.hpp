#pragma once
// What a stage may ask of the game: the bounds of the stage components' fields (their field
// tables use them) and the budgets of a stage as a whole (the stage checks count them).
#include <string>

#include "game/stages/StageGeometry.hpp"
#include "platform/physics/Body.hpp"

namespace spin::stage {

// The fastest launch the physics honours exactly.
inline constexpr float kMaxBallSpeed = kMaxBodySpeed;
// Slower than this, a ball crawls across the stage.
inline constexpr float kMinBallSpeed = 300.0f;
// A ball leaves the launcher's orbit with (centre - ball) x BallShootingSpeed.
inline constexpr float kMinBallFactor = kMinBallSpeed / kLauncherRadius;
inline constexpr float kMaxBallFactor = kMaxBallSpeed / kLauncherRadius;

inline constexpr float kMaxSpin = 360.0f;      // degrees per second, launcher and stage
inline constexpr float kMaxShotDelay = 10.0f;  // seconds
inline constexpr int kMaxTargets = 60;
inline constexpr int kMaxMoves = 24;  // two full rows of move icons
inline constexpr int kMaxSeconds = 600;
inline constexpr int kMaxSpeedUpStep = 90;  // degrees per second per speed-up
// The speed-up indicator has rows for 2, 3 and 4. A stage may still ask for 1 or 5: the
// indicator then shows without a row, and the taps speed nothing up.
inline constexpr int kMinSpeedUps = 1;
inline constexpr int kMaxSpeedUps = 5;

// A stage's budgets, as a whole: what one second of play can afford, with room to spare
// over the largest stage the campaign has. A stage over one is refused, naming it.
inline constexpr int kMaxObjects = 400;
inline constexpr int kMaxColliders = 600;
inline constexpr int kMaxCorners = 256;     // of polygons, stage parts and colliders alike
inline constexpr int kMaxParticles = 2000;  // the emitters' maxParticles together
// A stage object's scale, each way (negative mirrors): smaller, a target shrinks to nothing
// that a ball could find.
inline constexpr float kMinScale = 0.05f;

// How the bounds above read in a problem.
inline constexpr const char* kPerSecond = " degrees per second";
inline std::string ballSpeedUnit() {
    return " (launch speeds " + std::to_string(static_cast<int>(kMinBallSpeed)) + " to " +
           std::to_string(static_cast<int>(kMaxBallSpeed)) + " units per second)";
}

}  // namespace spin::stage
