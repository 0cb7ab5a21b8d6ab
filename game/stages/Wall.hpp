#pragma once
// A straight wall along the part's x axis, centred on its origin, with round ends: `length`
// from end to end.
#include <string>

#include "game/stages/StageLimits.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/Fields.hpp"

namespace spin {

class Wall final : public StagePart {
public:
    float length = 200.0f;
    float thickness = stage::kTubeThickness;

    float reach() const override { return length * 0.5f; }
    int colliders() const override { return 3; }

    // No shorter than it is thick: its round ends would overlap.
    static void fields(auto& t) {
        t.field("thickness", &Wall::thickness).within(stage::kMinThickness, stage::kMaxThickness);
        t.field("length", &Wall::length).within(stage::kMinThickness, 2.0f * stage::kStageRadius);
        t.check([](Wall& w, const Fields& f) {
            if (w.length >= w.thickness) return;
            f.fieldError("length", "is " + std::to_string(static_cast<int>(w.length)) + "; it must be from " +
                                       std::to_string(static_cast<int>(w.thickness)) + " to " +
                                       std::to_string(static_cast<int>(2.0f * stage::kStageRadius)));
            w.length = w.thickness;
        });
    }

protected:
    void build() override;
};

}  // namespace spin
