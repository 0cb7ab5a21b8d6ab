#pragma once
// The house network's adverts: the game's own features, in the game's own look. Each has a
// picture made of catalogue sprites, an accent colour and its words (language-table keys).
#include <span>
#include <string_view>

#include "platform/Math.hpp"

namespace spin::house {

struct Creative {
    std::string_view name;
    std::string_view icon;        // the banner's picture
    std::string_view art;         // the big picture of the full-screen adverts
    std::string_view glow;        // drawn behind the art
    std::string_view background;  // the full-screen backdrop
    Color accent;
    std::string_view headline;  // keys
    std::string_view body;
    std::string_view bannerLine;
};

inline constexpr std::string_view kTimeModeCreative = "TimeMode";

// In the order the network shows them.
std::span<const Creative> creatives();
const Creative& creative(int index);  // any index, wrapped

}  // namespace spin::house
