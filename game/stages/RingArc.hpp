#pragma once
// A ring, or a piece of one: the band around the part's origin from startAngle to endAngle
// (anticlockwise). A full turn (0 to 360) is a closed ring; anything less leaves a gap.
#include "game/stages/StageLimits.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/Fields.hpp"

namespace spin {

class RingArc final : public StagePart {
public:
    int radius = 300;  // one of stage::kRingRadii, the radii the ring sprites are drawn at
    float thickness = stage::kTubeThickness;
    float startAngle = 0.0f;
    float endAngle = 360.0f;

    float sweep() const { return endAngle - startAngle; }
    float reach() const override { return static_cast<float>(radius) + thickness * 0.5f; }
    int colliders() const override { return sweep() >= 360.0f ? 1 : 3; }

    static void fields(auto& t) {
        t.field("radius", &RingArc::radius)
            .rule([](int r) { return stage::isRingRadius(r); },
                  "must be one of the ring sizes 150, 225, 300 or 375");
        t.field("thickness", &RingArc::thickness).within(stage::kMinThickness, stage::kMaxThickness);
        t.field("startAngle", &RingArc::startAngle).within(-720, 720);
        // Without an end, a whole turn from the start.
        t.check([](RingArc& a, const Fields& f) {
            if (!f.has("endAngle")) a.endAngle = a.startAngle + 360.0f;
        });
        t.field("endAngle", &RingArc::endAngle).within(-720, 1080);
        t.check([](RingArc& a, const Fields& f) {
            if (a.sweep() > 0.0f && a.sweep() <= 360.0f) return;
            f.fieldError("endAngle", "must lie after startAngle, by at most 360 degrees");
            a.endAngle = a.startAngle + 360.0f;
        });
    }

protected:
    void build() override;
};

}  // namespace spin
