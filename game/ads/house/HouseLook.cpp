/*
 * Builds the shared pieces of the house adverts from UiBuilder calls: the full-screen frame, the
 * tag, the artwork, the card and its words. The helpers hang their objects under what the caller
 * passes in and keep no state, so the caller's order of calls sets the order of the pieces.
 */
#include "game/ads/house/HouseLook.hpp"

#include "game/ads/house/HouseCreatives.hpp"
#include "game/ui/Appear.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin::house {

using namespace ui;

SceneObject* screen(UiBuilder& ui, SceneObject& parent, std::string name, const Creative& creative) {
    SceneObject* s = ui.fill(std::move(name), &parent);
    Image* backdrop =
        ui.image("Backdrop", s, {kCentre, {}, {kCanvasWidth, kCanvasHeight}}, creative.background, true);
    // Stretches the picture over the whole design area, whatever its own proportions.
    backdrop->preserveAspect = false;
    ui.tint("Shade", s, theme::kDim.withAlpha(0.35f), false);
    addAppear(*s, nullptr);
    return s;
}

// The words scale with the tag: one 36 high gets text of 36 * 0.62, about 22.
void adTag(UiBuilder& ui, SceneObject* parent, At at) {
    SceneObject* tag = ui.box("AdTag", parent, at);
    tag->add<Image>()->color = theme::kGold;
    ui.words("Label", tag, {kCentre, {}, at.size}, "ads.tag", {at.size.y * 0.62f, theme::kInk, true});
}

// For a size of 400 the glow is 500 wide and the picture 240; only the picture breathes, the glow
// stays still.
void artwork(UiBuilder& ui, SceneObject* parent, At at, const Creative& creative) {
    SceneObject* art = ui.box("Art", parent, at);
    ui.image("Glow", art, {kCentre, {}, at.size * 1.25f}, creative.glow);
    Image* picture = ui.image("Picture", art, {kCentre, {}, at.size * 0.6f}, creative.art);
    breathe(picture->object(), 0.06f, 2.4f);
}

// An empty titleKey gives a plain card without the header band.
SceneObject* card(UiBuilder& ui, SceneObject* parent, std::string name, Vec2 position, Vec2 size,
                  std::string_view titleKey) {
    SceneObject* c = ui.box(std::move(name), parent, {kCentre, position, size});
    c->add<Image>()->sprite = ui.runtime().assets().sprite("DialogFrame");
    if (!titleKey.empty()) {
        Image* band = ui.image("Header", c, {kTop, {0, -4}, {size.x * 0.66f, 128}}, "DialogHeader");
        band->preserveAspect = false;
        ui.words("Title", &band->object(), {kCentre, {0, 8}, {size.x * 0.62f, 90}}, titleKey,
                 {theme::kHeading * 0.8f, theme::kText, true});
    }
    return c;
}

void pitch(UiBuilder& ui, SceneObject* card, const Creative& creative, float width) {
    ui.words("Headline", card, {kTop, {0, -105}, {width, 110}}, creative.headline,
             {theme::kHeading, creative.accent, true});
    ui.words("Body", card, {kTop, {0, -260}, {width, 180}}, creative.body, {theme::kBody, theme::kText});
}

void breathe(SceneObject& object, float amount, float period) {
    auto* animator = object.add<Animator>();
    // Game time stands still while an advert is on screen, and an animator on that clock would
    // stop with it.
    animator->realTime = true;
    const float half = period * 0.5f;
    // The last key returns to the first one's scale, so the loop has no jump: 0.06 and 2.4 give
    // 1.06 at 1.2 s and 1 again at 2.4 s.
    std::vector<AnimKey> keys{{0.0f, 1.0f, Ease::InOut}, {half, 1.0f + amount, Ease::InOut}, {period, 1.0f}};
    animator->addState(
        {"Breathe", period, true, {{AnimProperty::ScaleX, keys}, {AnimProperty::ScaleY, keys}}});
    animator->entryState = "Breathe";
}

}  // namespace spin::house
