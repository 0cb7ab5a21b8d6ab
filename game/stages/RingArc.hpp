#pragma once
// A ring, or a piece of one: the band around the part's origin from startAngle to endAngle
// (anticlockwise). A full turn (0 to 360) is a closed ring; anything less leaves a gap.
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StagePart.hpp"

namespace spin {

class RingArc final : public StagePart {
public:
    int radius = 300;  // one of stage::kRingRadii, the radii the ring sprites are drawn at
    float thickness = stage::kTubeThickness;
    float startAngle = 0.0f;
    float endAngle = 360.0f;

    float sweep() const { return endAngle - startAngle; }
    float reach() const override { return static_cast<float>(radius) + thickness * 0.5f; }

protected:
    void build() override;
};

}  // namespace spin
