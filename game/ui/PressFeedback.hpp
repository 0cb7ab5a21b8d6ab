#pragma once
// Makes a button sink while it is held: its object shrinks a little and springs back on
// release, on top of the button's pressed tint. Follows real time, so that buttons of a
// paused game answer too.
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Button;

class PressFeedback final : public Component {
public:
    static constexpr float kPressedScale = 0.9f;

protected:
    void onEnable() override;
    void onFrame() override;

private:
    void apply(float factor);
    Ref<Button> button_;
    Vec2 base_{1.0f, 1.0f};
    float factor_ = 1.0f;
};

}  // namespace spin
