#pragma once
// A straight wall along the part's x axis, centred on its origin, with round ends: `length`
// from end to end.
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StagePart.hpp"

namespace spin {

class Wall final : public StagePart {
public:
    float length = 200.0f;
    float thickness = stage::kTubeThickness;

    float reach() const override { return length * 0.5f; }

protected:
    void build() override;
};

}  // namespace spin
