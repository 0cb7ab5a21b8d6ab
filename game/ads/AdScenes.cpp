/*
 * Creates an object carrying the advert manager and fills in the manager's public settings once
 * add has returned, so the unit ids are not yet set while add runs.
 */
#include "game/ads/AdScenes.hpp"

#include "game/ads/ADManager.hpp"
#include "game/ads/house/HouseUnits.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void placeADManager(Runtime& runtime) {
    auto* ads = runtime.create("ADManager")->add<ADManager>();
    ads->TestADS = false;
    ads->BannerPosition = ADManager::BannerPositionEnum::Bottom;
    ads->showInterstitialAfterSeconds = 40.0f;
    ads->bannerID = house::kBannerUnit;
    ads->interstitialID = house::kInterstitialUnit;
    ads->rewardedVideoID = house::kRewardedUnit;
}

}  // namespace spin
