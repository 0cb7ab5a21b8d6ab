#include "game/ads/BannerRoom.hpp"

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
    // Scaled about its middle, which moves to the middle of the free part. It grows wider by
    // as much as the scale takes off, so that it still spans the canvas's whole width: dims
    // and panels reach both edges, and edge-anchored controls keep to the edges.
    const float scale = (kCanvasHeight - band.top - band.bottom) / kCanvasHeight;
    object().setLocalScale({scale, scale});
    if (auto* rect = object().get<RectTransform>()) {
        rect->anchoredPosition = {0.0f, 0.5f * (band.bottom - band.top)};
        rect->sizeDelta = {kCanvasWidth / scale - kCanvasWidth, 0.0f};
    }
}

}  // namespace spin
