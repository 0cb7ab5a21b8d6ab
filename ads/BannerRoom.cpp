/*
 * Gives a canvas a full-size child that shrinks vertically to leave the advert banner's band free.
 */
#include "ads/BannerRoom.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

SceneObject* BannerRoom::under(SceneObject& canvas) {
    SceneObject* room = canvas.runtime().create("BannerRoom", &canvas);
    room->add<RectTransform>()->stretchToParent();
    room->add<BannerRoom>();
    return room;
}

void BannerRoom::apply() {
    const BannerBand band = runtime().ads().bannerBand();
    if (band == band_) return;
    band_ = band;
    if (auto* rect = object().get<RectTransform>()) {
        rect->setOffsetMin({0.0f, band.bottom});
        // Negated so that the upper edge moves down: a top band of 50 gives -50.
        rect->setOffsetMax({0.0f, -band.top});
    }
}

}  // namespace spin
