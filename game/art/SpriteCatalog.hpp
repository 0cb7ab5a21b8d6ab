#pragma once
// The game's sprites: every picture the scenes name, with its source under the asset folder
// and the size in pixels it is drawn at (1 pixel = 1 unit of the 1080x1920 canvas). Stage
// parts without a rectangle draw at exactly this size, so a target's sprite size is its size
// in play. docs/art.md lists the set and tells how to add a sprite.
#include <string_view>
#include <vector>

#include "platform/Assets.hpp"

namespace spin::art {

// Stands in for a country without a flag of its own, and for rows whose country is unknown.
inline constexpr std::string_view kPlaceholderFlag = "FlagPlaceholder";
// Flags are drawn 4:3 at this size; lists and leaderboard rows scale them down.
inline constexpr int kFlagWidth = 120;
inline constexpr int kFlagHeight = 90;

// Every game sprite except the flags, in a fixed order (the contact sheet follows it).
const std::vector<SpriteInfo>& spriteCatalog();

// One flag sprite per country line of the table text ("CODE=Name", see the country table
// generator), named exactly as the country's name with "\n" turned into a line break, drawn
// from Flags/<code in lower case>.svg; then the placeholder flag. Lines that define no
// country, codes that are not two letters and repeated codes are skipped.
std::vector<SpriteInfo> flagSprites(std::string_view countryTable);

// Registers the catalogue and the flags of "CountryCodes/cc" with the asset store. Nothing is
// drawn here: the store draws a sprite on its first use. A missing country table leaves only
// the placeholder flag.
void registerSprites(Assets& assets);

}  // namespace spin::art
