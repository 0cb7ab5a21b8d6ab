#pragma once
// Keeps a scene's interface clear of the banner and of the screen's safe insets (a notch, a
// system bar). Put it on a rectangle that fills the scene's canvas and build the interface
// under that rectangle: it becomes the part of the canvas that the banner and the insets
// leave free. While that part is still as high as the design area (a tall screen), the
// interface keeps its size; where it is not, the rectangle is scaled down, evenly, into it
// and made as much wider, so that the interface keeps its own layout, a little smaller and
// still from edge to edge, and nothing of it lies under the banner. Backdrops belong beside
// it, under the canvas itself, so that they still reach the edges behind the banner.
#include "platform/Ads.hpp"
#include "platform/Component.hpp"
#include "platform/Screen.hpp"

namespace spin {

class SceneObject;

class BannerRoom final : public Component {
public:
    // Adds a rectangle filling `canvas` that keeps clear of the banner, and returns it.
    static SceneObject* under(SceneObject& canvas);

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
    BannerBand band_{-1.0f, -1.0f};
    ScreenShape screen_{{0.0f, 0.0f}, {}};
};

}  // namespace spin
