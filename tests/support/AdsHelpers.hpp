#pragma once
// The real ad manager on the house network, for tests of scenes that do not carry one.
#include <string>
#include <string_view>

#include "game/ads/ADManager.hpp"
#include "game/ads/house/HouseUnits.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin::test {

// A manager on the network's test units, as a scene would place it (it keeps itself across
// scenes when it is created). Its first frame is the next frame.
inline ADManager& placeTestAdManager(Runtime& rt, float interstitialAfter = 40.0f) {
    auto* ads = rt.create("ADManager")->add<ADManager>();
    ads->TestADS = true;
    ads->showInterstitialAfterSeconds = interstitialAfter;
    return *ads;
}

// The house network's view of that kind on screen now, or one of its parts, or null.
inline SceneObject* advertOnScreen(Runtime& rt, std::string_view view, std::string_view part = {}) {
    const std::string name = "House" + std::string(view);
    SceneObject* v = rt.find(name);
    if (!v || part.empty()) return v;
    SceneObject* p = v->findChild(part);
    return p && p->activeInHierarchy() ? p : nullptr;
}

}  // namespace spin::test
