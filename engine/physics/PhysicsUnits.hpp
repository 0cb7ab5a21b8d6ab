#pragma once
// The one scale between canvas units and the metres Box2D works in.
//
// Box2D is tuned for moving things of 0.1 to 10 m and caps a body's travel at
// b2_maxTranslation (2 m) per step, slowing anything faster for good. At 100 canvas units a
// metre the canvas is 10.8 x 19.2 m, a ball of radius 20 is 0.2 m and a ring of radius 400 is
// 4 m, all in its sweet spot. A ball of 12000 units/s would already meet the cap in a 1/60 s
// step, so the world cuts a frame into as many sub-steps as its fastest body needs to travel
// at most kMaxTravelPerSubStep in each (also for longer frames, at a time scale above 1), up
// to kMaxBodySpeed (platform/physics/Body.hpp). Box2D's linear slop (0.005 m) is half a
// canvas unit, below anything drawn.
#include <box2d/box2d.h>

#include "platform/Math.hpp"

namespace spin::physics {

inline constexpr float kUnitsPerMetre = 100.0f;
inline constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;
// Longest single Box2D step; a longer frame is cut into equal sub-steps.
inline constexpr float kMaxSubStep = 1.0f / 60.0f;
// Farthest a body goes in one sub-step: three quarters of Box2D's cap, so that a bounce off a
// moving wall can still speed a ball up within the step.
inline constexpr float kMaxTravelPerSubStep = 0.75f * b2_maxTranslation * kUnitsPerMetre;
// Most sub-steps of one frame: the top speed holds up to a time scale of about 9.
inline constexpr int kMaxSubSteps = 32;

inline b2Vec2 toMetres(Vec2 v) { return {v.x * kMetresPerUnit, v.y * kMetresPerUnit}; }
inline Vec2 toUnits(const b2Vec2& v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }

}  // namespace spin::physics
