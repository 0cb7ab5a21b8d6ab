#pragma once
// Keeps a rectangle that fills its parent (a full-canvas root) inside the screen's safe
// insets, so that what is anchored to its edges stays clear of a notch or a system bar
// while the backdrop beside it runs under them. It follows the insets when they change.
#include "platform/Component.hpp"
#include "platform/Screen.hpp"

namespace spin {

class SafeArea final : public Component {
protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
    Insets applied_{-1.0f, -1.0f, -1.0f, -1.0f};
};

}  // namespace spin
