#pragma once
// A round post centred on the part's origin.
#include "game/stages/StagePart.hpp"

namespace spin {

class Circle final : public StagePart {
public:
    float radius = 20.0f;

    float reach() const override { return radius; }

protected:
    void build() override;
};

}  // namespace spin
