#pragma once
// The one scale between canvas units and the metres Box2D works in.
//
// Box2D is tuned for moving things of 0.1 to 10 m and caps a body's travel at
// b2_maxTranslation (2 m) per step. At 100 canvas units a metre the canvas is 10.8 x 19.2 m,
// a ball of radius 20 is 0.2 m and a ring of radius 400 is 4 m, all in its sweet spot; the
// fastest ball, 5000 units/s, covers 0.83 m in a 1/60 s step, well under the cap, and the
// world sub-steps longer frames (a time scale above 1) so that stays true. Box2D's linear
// slop (0.005 m) is half a canvas unit, below anything drawn.
#include <box2d/box2d.h>

#include "platform/Math.hpp"

namespace spin::physics {

inline constexpr float kUnitsPerMetre = 100.0f;
inline constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;
// Longest single Box2D step; a longer frame is cut into equal sub-steps.
inline constexpr float kMaxSubStep = 1.0f / 60.0f;

inline b2Vec2 toMetres(Vec2 v) { return {v.x * kMetresPerUnit, v.y * kMetresPerUnit}; }
inline Vec2 toUnits(const b2Vec2& v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }

}  // namespace spin::physics
