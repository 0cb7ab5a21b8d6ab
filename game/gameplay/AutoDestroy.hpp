#pragma once
// Removes its object a set time after the object's first frame. Effect templates carry it,
// so that the copies the play scene spawns clean themselves up.
#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"

namespace spin {

class AutoDestroy final : public Component {
public:
    float Time = 0.0f;  // seconds of game time

    static void fields(auto& t) {
        t.field("Time", &AutoDestroy::Time).within(0, bounds::kSeconds, " seconds");
    }

protected:
    void onFirstFrame() override;
};

}  // namespace spin
