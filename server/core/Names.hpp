#pragma once
// Display names as the leaderboard shows them: valid UTF-8, trimmed, in NFC, 1 to 25 code
// points, and free of anything that is not drawn as text (controls, format characters such
// as bidirectional overrides and zero-width marks, line and paragraph separators). A name
// holds at least one visible letter, digit, punctuation or symbol (Hangul fillers and the
// blank braille pattern are none), and no character carries more than four combining marks.
#include <string>
#include <string_view>

#include "server/core/Error.hpp"

namespace spin::server {

inline constexpr int kDisplayNameMinCodePoints = 1;
inline constexpr int kDisplayNameMaxCodePoints = 25;

// The name as it is stored, or a BadRequest saying why it was refused.
Result<std::string> normalizeDisplayName(std::string_view raw);

}  // namespace spin::server
