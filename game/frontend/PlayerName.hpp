#pragma once
// The rules of a player name, as the end of an edit of the name field applies them:
//
//   1. leading and trailing white space is cut off (any of Unicode's spaces);
//   2. what is left must be 1 to kMaxPlayerNameLength characters (code points), valid
//      UTF-8, with no control character and no invisible formatting character (zero-width
//      spaces and joiners, direction marks and overrides, the byte-order mark, soft hyphens,
//      line and paragraph separators, tag characters, ...);
//   3. a name shorter than four text units (as the leaderboard counts them: UTF-16 units)
//      is padded with zeros to four: "Al" becomes "Al00".
//
// A name that breaks rule 2 is refused; the caller puts the saved name back.
#include <optional>
#include <string>
#include <string_view>

namespace spin {

inline constexpr int kMaxPlayerNameLength = 25;

// The name as it is kept, or nothing with `why` (when given) saying what was wrong.
std::optional<std::string> acceptPlayerName(std::string_view typed, std::string* why = nullptr);

}  // namespace spin
