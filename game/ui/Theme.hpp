#pragma once
// The interface's colours and type sizes, from the art style sheet (docs/art.md), so that
// every scene speaks with one voice.
#include "platform/Math.hpp"

namespace spin::theme {

inline constexpr Color kText = Color::hex(0xffffffff);
inline constexpr Color kTextSecondary = Color::hex(0xb8c4ffff);
inline constexpr Color kInk = Color::hex(0x141533ff);
inline constexpr Color kGold = Color::hex(0xffc933ff);
inline constexpr Color kGoldLight = Color::hex(0xfff3a6ff);
inline constexpr Color kGreen = Color::hex(0x34e07aff);
inline constexpr Color kGreenLight = Color::hex(0xa8ffcbff);
inline constexpr Color kCyan = Color::hex(0x3fd8ffff);
inline constexpr Color kViolet = Color::hex(0x9b5cffff);
inline constexpr Color kPink = Color::hex(0xff4f8bff);
inline constexpr Color kOrange = Color::hex(0xff7a1aff);
// A dark pill behind HUD counters, light enough to show on every background.
inline constexpr Color kHudPill = Color::hex(0x111236c0);
// The dimming behind dialogs.
inline constexpr Color kDim = Color::hex(0x070818c8);

inline constexpr float kTitle = 120.0f;
inline constexpr float kHeading = 72.0f;
inline constexpr float kCaption = 56.0f;
inline constexpr float kBody = 44.0f;
inline constexpr float kSmall = 34.0f;

}  // namespace spin::theme
