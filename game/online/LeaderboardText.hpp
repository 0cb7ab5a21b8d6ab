#pragma once
// What the leaderboard rows say for a place and a score. The list and the player's own row
// cap scores differently: the list at 10000 ("9999+"), the own row at 1000 ("999+").
#include <cstdint>
#include <string>

namespace spin::leaderboardText {

// A 0-based board position as the rank a player reads: position + 1, or "999+" from
// position 999 on.
inline std::string rank(int position) { return position >= 999 ? "999+" : std::to_string(position + 1); }

inline std::string listScore(std::int32_t value) { return value >= 10000 ? "9999+" : std::to_string(value); }

inline std::string ownScore(std::int32_t value) { return value >= 1000 ? "999+" : std::to_string(value); }

}  // namespace spin::leaderboardText
