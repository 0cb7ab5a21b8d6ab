// The house poster: the interstitial, and the page a banner opens. The advert's picture and
// words over its backdrop; the close button takes the place of a countdown ring once the
// delay has run out (at once for a banner's page, which the player asked for).
#include <cmath>
#include <string>

#include "game/ads/house/HouseCreatives.hpp"
#include "game/ads/house/HouseLook.hpp"
#include "game/ads/house/HouseViews.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin::house {

using namespace ui;

namespace {

// Counts the delay down in real time on the ring, then swaps the ring for the close button.
class CloseDelay final : public Component {
public:
    explicit CloseDelay(float seconds) : seconds_(seconds), left_(seconds) {}
    Ref<Image> ring;
    Ref<Text> number;
    Ref<SceneObject> countdown;
    Ref<SceneObject> close;

protected:
    void onFirstFrame() override { show(); }
    void onFrame() override {
        if (left_ <= 0.0f) return;
        left_ -= runtime().time().unscaledDeltaTime();
        show();
    }

private:
    void show() {
        const bool done = left_ <= 0.0f;
        if (SceneObject* c = countdown.get()) c->setActive(!done);
        if (SceneObject* c = close.get()) c->setActive(done);
        if (done) return;
        if (Image* r = ring.get()) r->fillAmount = left_ / seconds_;
        if (Text* t = number.get()) t->setText(std::to_string(static_cast<int>(std::ceil(left_))));
    }
    const float seconds_;
    float left_;
};

}  // namespace

SceneObject* buildPoster(Runtime& rt, SceneObject& parent, std::string name, const Creative& creative,
                         float closeDelay, std::function<void()> onClose) {
    UiBuilder ui(rt);
    SceneObject* poster = screen(ui, parent, std::move(name), creative);
    adTag(ui, poster, {kTopLeft, {80, -90}, {84, 44}});

    artwork(ui, poster, {kCentre, {0, 330}, {620, 620}}, creative);
    SceneObject* words = card(ui, poster, "Card", {0, -360}, {940, 420}, {});
    pitch(ui, words, creative, 820);
    ui.image("Logo", poster, {kBottom, {0, 190}, {560, 175}}, "Logo");

    auto* delay = poster->add<CloseDelay>(closeDelay);
    SceneObject* countdown = ui.box("Countdown", poster, {kTopRight, {-100, -100}, {120, 120}});
    Image* ring = ui.image("Ring", countdown, {kCentre, {}, {120, 120}}, "Ring150");
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 2;
    delay->ring = ring;
    delay->number =
        ui.label("Seconds", countdown, {kCentre, {}, {90, 70}}, "", {theme::kBody, theme::kText, true});
    delay->countdown = countdown;
    Button* close = ui.button("Close", poster, {kTopRight, {-100, -100}, {120, 120}}, "IconClose", "AdClose");
    close->onClick.push_back(std::move(onClose));
    delay->close = &close->object();
    close->object().setActive(closeDelay <= 0.0f);
    countdown->setActive(closeDelay > 0.0f);
    return poster;
}

}  // namespace spin::house
