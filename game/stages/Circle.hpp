#pragma once
// A round post centred on the part's origin.
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StagePart.hpp"

namespace spin {

class Circle final : public StagePart {
public:
    float radius = 20.0f;

    float reach() const override { return radius; }
    int colliders() const override { return 1; }

    // Beyond twice the cap's size its picture would be a blur.
    static void fields(auto& t) { t.field("radius", &Circle::radius).within(8, stage::kTubeThickness); }

protected:
    void build() override;
};

}  // namespace spin
