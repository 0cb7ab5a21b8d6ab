#pragma once
// The advert units the house network serves. The game's own units are the ad manager's
// scene settings; the public test units are what TestADS switches to: they always fill, so
// that a build under test never waits on a real fill rate.
#include <string_view>

#include "platform/Ads.hpp"

namespace spin::house {

inline constexpr std::string_view kBannerUnit = "house/spinshot/banner";
inline constexpr std::string_view kInterstitialUnit = "house/spinshot/interstitial";
inline constexpr std::string_view kRewardedUnit = "house/spinshot/rewarded-video";

inline constexpr std::string_view kTestBannerUnit = "house/test/banner";
inline constexpr std::string_view kTestInterstitialUnit = "house/test/interstitial";
inline constexpr std::string_view kTestRewardedUnit = "house/test/rewarded-video";

// What a watched video grants, as each unit is set up with the network. The game decides
// what it credits for it.
inline const Reward kReward{35.0, "gems"};
inline const Reward kTestReward{10.0, "test reward"};

// The one adapter the network reports when it starts.
inline constexpr std::string_view kAdapter = "HouseAds";

}  // namespace spin::house
