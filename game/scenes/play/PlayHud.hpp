#pragma once
// Where the HUD's main elements sit. The tutorial's dummy copies stand on the same places,
// so that they cover the real ones exactly. On a wide screen (ui::ShapeLayout) the stage
// keeps the middle and the HUD stands beside it: the stage number, its goals and hints in a
// column at the left, the moves or the clock at the right; the corner buttons (and the
// ability, which the tutorial points at from above right) stay in their corners.
#include "game/ui/UiBuilder.hpp"

namespace spin::play {

inline constexpr ui::At kPauseSlot{ui::kTopLeft, {95, -95}, {130, 130}};
inline constexpr ui::At kShopSlot{ui::kTopRight, {-95, -95}, {130, 130}};
inline constexpr ui::At kGemsPill{ui::kTopRight, {-275, -95}, {210, 96}};
inline constexpr ui::At kRequirement{ui::kTop, {0, -232}, {640, 124}};
inline constexpr ui::At kAbilitySlot{ui::kBottomLeft, {150, 215}, {190, 190}};
// The move row and the clock share the bottom bar beside the ability button.
inline constexpr ui::At kBottomRow{ui::kBottom, {110, 215}, {740, 150}};

// The wide screen's columns, as far from the edges as a 16:10 screen leaves clear of the
// stage's orbit.
inline constexpr float kColumn = 470.0f;
inline constexpr ui::At kLevelCaptionWide{ui::kTopLeft, {kColumn, -200}, {360, 46}};
inline constexpr ui::At kLevelNumberWide{ui::kTopLeft, {kColumn, -262}, {360, 84}};
inline constexpr ui::At kTutorialTitleWide{ui::kTopLeft, {kColumn, -233}, {560, 90}};
inline constexpr ui::At kRequirementWide{ui::kTopLeft, {kColumn, -420}, {640, 124}};
inline constexpr ui::At kSpeedUpsWide{ui::kTopLeft, {kColumn, -560}, {600, 76}};
inline constexpr ui::At kHintWide{ui::kTopLeft, {kColumn + 20, -760}, {940, 180}};
inline constexpr ui::At kBottomRowWide{ui::kRight, {-kColumn, 0}, {740, 150}};

}  // namespace spin::play
