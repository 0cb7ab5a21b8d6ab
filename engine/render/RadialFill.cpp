/*
 * Finds the outline of a radial fill by collecting the angles where it turns a corner, ordering
 * them along the sweep and casting each as a ray onto the rectangle's edge.
 */
#include "engine/render/RadialFill.hpp"

#include <algorithm>
#include <cmath>

namespace spin {

RadialSweep radialSweep(float amount, int origin, bool clockwise) {
    const float startDeg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    return {startDeg[std::clamp(origin, 0, 3)],
            360.0f * std::clamp(amount, 0.0f, 1.0f) * (clockwise ? -1.0f : 1.0f)};
}

std::vector<Vec2> radialFillFan(const Rect& r, float amount, int origin, bool clockwise) {
    const Vec2 ctr = r.center();
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    if (hw <= 0 || hh <= 0 || amount <= 0.0f) return {};
    const RadialSweep s = radialSweep(amount, origin, clockwise);
    const float start = s.startDeg, sweep = s.sweepDeg;
    std::vector<float> angles{start};
    const float cornerDeg = std::atan2(hh, hw) * kRadToDeg;
    // Corner angles are tried in several turns because the sweep may reach from -450 to 540
    // degrees. As t is a fraction of the sweep, one test serves both directions: on a square, half
    // a turn anticlockwise from -90 takes -45 (t 0.25) and 45 (t 0.75).
    for (float k : {cornerDeg, 180.0f - cornerDeg, 180.0f + cornerDeg, 360.0f - cornerDeg})
        for (float turn : {-720.0f, -360.0f, 0.0f, 360.0f}) {
            const float a = k + turn;
            const float t = (a - start) / sweep;
            if (t > 0.0f && t < 1.0f) angles.push_back(a);
        }
    angles.push_back(start + sweep);
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    std::vector<Vec2> fan{ctr};
    for (float deg : angles) {
        const float dx = std::cos(deg * kDegToRad), dy = std::sin(deg * kDegToRad);
        // The nearer side stops the ray; a near-zero component gets a huge distance so that the
        // other side wins.
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f;
        const float t = std::min(tx, ty);
        fan.push_back({ctr.x + dx * t, ctr.y + dy * t});
    }
    return fan;
}

}  // namespace spin
