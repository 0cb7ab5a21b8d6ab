#include "game/ads/BannerRoom.hpp"

#include <algorithm>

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
    const ScreenShape& screen = runtime().screen();
    if (band == band_ && screen == screen_) return;
    band_ = band;
    screen_ = screen;
    // Banners stand inside the safe insets (house/HouseNetwork.cpp), so a band adds to them.
    const Insets& safe = screen.safe;
    const float top = safe.top + band.top, bottom = safe.bottom + band.bottom;
    const Vec2 free{screen.size.x - safe.left - safe.right, screen.size.y - top - bottom};
    // Scaled about its middle, which moves to the middle of the free part. It grows wider by
    // as much as the scale takes off, so that it still spans the free width: dims and panels
    // reach both edges, and edge-anchored controls keep to the edges.
    const float scale = std::clamp(free.y / kCanvasHeight, 0.05f, 1.0f);
    object().setLocalScale({scale, scale});
    if (auto* rect = object().get<RectTransform>()) {
        rect->anchoredPosition = {0.5f * (safe.left - safe.right), 0.5f * (bottom - top)};
        rect->sizeDelta = {free.x / scale - screen.size.x, free.y / scale - screen.size.y};
    }
}

}  // namespace spin
