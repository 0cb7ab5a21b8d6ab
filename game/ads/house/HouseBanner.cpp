// The house banner: a strip across the canvas with the advert's picture, one line of its
// words and a button; a tap anywhere on it opens the advert's page.
#include "game/ads/house/HouseCreatives.hpp"
#include "game/ads/house/HouseLook.hpp"
#include "game/ads/house/HouseViews.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin::house {

using namespace ui;

SceneObject* buildBanner(Runtime& rt, SceneObject& parent, AdPosition position, float height,
                         const Creative& creative, std::function<void()> onOpen) {
    UiBuilder ui(rt);
    const bool top = position == AdPosition::Top;
    SceneObject* strip =
        ui.box("HouseBanner", &parent,
               {top ? kTop : kBottom, {0, (top ? -0.5f : 0.5f) * height}, {kCanvasWidth, height}});
    Image* face = strip->add<Image>();
    face->color = theme::kInk;
    // The whole strip is the advert: presses on it open the page, never reach the game.
    Button* open = strip->add<Button>();
    open->command = "AdBanner";
    open->target = face;
    open->onClick.push_back(onOpen);

    // A line in the advert's colour along the edge that faces the game.
    SceneObject* edge =
        ui.box("Edge", strip, {top ? kBottom : kTop, {0, top ? 3.0f : -3.0f}, {kCanvasWidth, 6}});
    edge->add<Image>()->color = creative.accent;

    ui.image("Picture", strip, {kLeft, {92, 0}, {height * 0.78f, height * 0.78f}}, creative.icon);
    ui.words("Line", strip, {kLeft, {182 + 310, 8}, {620, height * 0.6f}}, creative.bannerLine,
             {theme::kSmall * 1.1f, theme::kText, true, HorizontalAlign::Left});
    Button* more = ui.captionButton("More", strip, {kRight, {-140, 4}, {230, height * 0.64f}}, "ButtonGreen",
                                    "ads.more", "AdBanner");
    more->onClick.push_back(std::move(onOpen));
    adTag(ui, strip, {kTopLeft, {44, -21}, {80, 36}});
    return strip;
}

}  // namespace spin::house
