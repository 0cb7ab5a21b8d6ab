/*
 * Keeps the adverts in one constant table, handed out whole as a read-only span or singly by a
 * wrapped index.
 */
#include "game/ads/house/HouseCreatives.hpp"

#include <array>

#include "game/ui/Theme.hpp"

namespace spin::house {

namespace {

constexpr std::array<Creative, 3> kCreatives{{
    {kTimeModeCreative, "IconTimeMode", "IconTimeMode", "ClockEffect", "Background3", theme::kCyan,
     "ads.timeMode.headline", "ads.timeMode.body", "ads.timeMode.banner"},
    {"Invincibility", "InvincibilityBallSprite", "InvincibilityBallSprite", "InvincibilityAura",
     "Background2", theme::kGold, "ads.invincibility.headline", "ads.invincibility.body",
     "ads.invincibility.banner"},
    {"Shop", "IconShop", "GemIcon", "GemGlow", "Background5", theme::kPink, "ads.shop.headline",
     "ads.shop.body", "ads.shop.banner"},
}};

}  // namespace

std::span<const Creative> creatives() { return kCreatives; }

// C++ remainders take the sign of the dividend, hence the added n: with three adverts, -1 gives
// -1, then 2, and 4 gives 1.
const Creative& creative(int index) {
    const int n = static_cast<int>(kCreatives.size());
    return kCreatives[static_cast<size_t>(((index % n) + n) % n)];
}

}  // namespace spin::house
