#pragma once
// An image: draws a sprite (or, without one, a plain rectangle of its colour) over its
// object's rectangle, tinted by `color` and the alpha of the groups above it.
//
// On an object without a rectangle transform (a stage part) the sprite is drawn at its
// catalogue size, centred on the object, turned and scaled with it.
//
// Fill: with a fill method other than None, only `fillAmount` (0..1) of the image shows,
// grown from `fillOrigin`:
//   Horizontal  0 left, 1 right
//   Vertical    0 bottom, 1 top
//   Radial360   0 bottom, 1 right, 2 top, 3 left; clockwise or not
// A sprite with nine-slice borders keeps its borders unstretched when drawn larger.
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image final : public Component {
public:
    Sprite sprite;
    Color color{};
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Fits the sprite inside the rectangle without changing its shape.
    bool preserveAspect = false;
    // A press on the image stops here instead of reaching what lies behind it.
    bool blocksTaps = true;

    static void fields(auto& t) {
        t.field("sprite", &Image::sprite);
        t.field("color", &Image::color);
        t.field("fillMethod", &Image::fillMethod)
            .names({{"None", FillMethod::None},
                    {"Horizontal", FillMethod::Horizontal},
                    {"Vertical", FillMethod::Vertical},
                    {"Radial360", FillMethod::Radial360}});
        t.field("fillAmount", &Image::fillAmount).within(0, 1);
        t.field("fillOrigin", &Image::fillOrigin).within(0, 3);
        t.field("fillClockwise", &Image::fillClockwise);
        t.field("preserveAspect", &Image::preserveAspect);
        t.field("blocksTaps", &Image::blocksTaps);
    }
};

}  // namespace spin
