#pragma once
// The outline of a radial fill: the part of a rectangle swept from its centre, starting at
// one edge, by `amount` of a full turn.
#include <vector>

#include "platform/Math.hpp"

namespace spin {

// Where a radial fill starts and how far it turns, in degrees (anticlockwise positive, y up).
// `origin` picks the start (0 bottom, 1 right, 2 top, 3 left).
struct RadialSweep {
    float startDeg = 0.0f;
    float sweepDeg = 0.0f;
};
RadialSweep radialSweep(float amount, int origin, bool clockwise);

// A fan around the rectangle's centre: the centre first, then the sweep's start, every corner
// inside the sweep and its end, each on the rectangle's edge, in sweep order. Empty for an
// empty rectangle.
std::vector<Vec2> radialFillFan(const Rect& r, float amount, int origin, bool clockwise);

}  // namespace spin
