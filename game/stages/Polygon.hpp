#pragma once
// A closed outline through `points` (either winding, concave allowed), drawn and felt as a
// tube of `thickness` along every edge.
#include <vector>

#include "game/stages/StageGeometry.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/Math.hpp"

namespace spin {

class Polygon final : public StagePart {
public:
    std::vector<Vec2> points;
    float thickness = stage::kTubeThickness;

    float reach() const override;

protected:
    void build() override;
};

}  // namespace spin
