#pragma once
// Removes its object a set time after the object's first frame. Effect templates carry it,
// so that the copies the play scene spawns clean themselves up.
#include "platform/Component.hpp"

namespace spin {

class AutoDestroy final : public Component {
public:
    float Time = 0.0f;  // seconds of game time

protected:
    void onFirstFrame() override;
};

}  // namespace spin
