#pragma once
// Places its object's rectangle by the screen's shape: at `tall` on a tall or near-square
// screen, at `wide` on a wide one (ScreenShape::wide), so that a landscape window puts the
// interface beside the stage instead of above and below it. It follows the window when it
// changes shape. A change moves the rectangle by the difference between the two places, so
// that what other components adjust on top (AdjustWhileHidden) is kept.
#include "game/ui/UiBuilder.hpp"
#include "platform/Component.hpp"

namespace spin {

class ShapeLayout final : public Component {
public:
    ShapeLayout(ui::At tall = {}, ui::At wide = {}) : tall_(tall), wide_(wide) {}

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
    ui::At tall_, wide_;
    bool wideShown_ = false;  // the builder placed it tall
};

}  // namespace spin
