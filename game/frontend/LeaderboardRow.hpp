#pragma once
// A leaderboard row as the menu builds it: the row template and the player's own row have
// the same shape, which the leaderboard views fill in.
//
//   the row's object   Image 0: the row's face; Image 1: the mark of the player's own row,
//                      switched off in the template
//   child 0            Image: the rank picture for places 1 to 3 (first place in the template)
//   child 1            Text: the rank number, for places 4 and below
//   child 2            Image: the country flag (the placeholder flag in the template)
//   child 3            Text: the display name
//   child 4            Text: the score
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

namespace spin::leaderboardRow {

inline constexpr int kRankPicture = 0;
inline constexpr int kRankNumber = 1;
inline constexpr int kFlag = 2;
inline constexpr int kName = 3;
inline constexpr int kScore = 4;

// The mark of the player's own row: the second image on the row's object.
inline Image* ownMark(SceneObject& row) {
    int seen = 0;
    for (const auto& c : row.components())
        if (auto* img = dynamic_cast<Image*>(c.get()); img && c->alive() && seen++ == 1) return img;
    return nullptr;
}

}  // namespace spin::leaderboardRow
