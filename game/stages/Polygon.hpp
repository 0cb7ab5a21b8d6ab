/*
 * Keeps the corners and thickness of one stage outline. fields() sets the limits for both and
 * empties an outline it cannot use; StageCheck.cpp reads reach(), colliders() and corners() to
 * hold the stage to its limits.
 */
#pragma once
// A closed outline through `points` (either winding, concave allowed), drawn and felt as a
// tube of `thickness` along every edge.
#include <vector>

#include "game/stages/StageLimits.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/Fields.hpp"
#include "platform/Math.hpp"

namespace spin {

class Polygon final : public StagePart {
public:
    std::vector<Vec2> points;
    float thickness = stage::kTubeThickness;

    float reach() const override;
    // A square adds 8 to the stage's collider count, an emptied outline none.
    int colliders() const override { return 2 * static_cast<int>(points.size()); }
    int corners() const override { return static_cast<int>(points.size()); }

    static void fields(auto& t) {
        t.field("thickness", &Polygon::thickness).within(stage::kMinThickness, stage::kMaxThickness);
        t.field("points", &Polygon::points)
            .count(0, stage::kMaxCorners, "corners")
            .within(-stage::kStageRadius, stage::kStageRadius);
        t.check([](Polygon& p, const Fields& f) {
            if (p.points.size() < 3) {
                f.fieldError("points", "needs at least three corners");
                p.points.clear();
                return;
            }
            // The remainder pairs the last corner with the first: of four corners, number 3 is
            // measured against number 0. An outline that repeats its first corner at the end is
            // therefore refused.
            for (size_t i = 0; i < p.points.size(); ++i)
                if ((p.points[i] - p.points[(i + 1) % p.points.size()]).length() < 1.0f) {
                    f.fieldError("points", "has two corners on the same spot");
                    p.points.clear();
                    return;
                }
        });
    }

protected:
    void build() override;
};

}  // namespace spin
