#pragma once
// Where the HUD's main elements sit. The tutorial's dummy copies stand on the same places,
// so that they cover the real ones exactly.
#include "game/ui/UiBuilder.hpp"

namespace spin::play {

inline constexpr ui::At kPauseSlot{ui::kTopLeft, {95, -95}, {130, 130}};
inline constexpr ui::At kShopSlot{ui::kTopRight, {-95, -95}, {130, 130}};
inline constexpr ui::At kGemsPill{ui::kTopRight, {-275, -95}, {210, 96}};
inline constexpr ui::At kRequirement{ui::kTop, {0, -232}, {640, 124}};
inline constexpr ui::At kAbilitySlot{ui::kBottomLeft, {150, 215}, {190, 190}};
// The move row and the clock share the bottom bar beside the ability button.
inline constexpr ui::At kBottomRow{ui::kBottom, {110, 215}, {740, 150}};

}  // namespace spin::play
