#pragma once
// The campaign's difficulty curve and the budgets that follow it. Six worlds of 25 stages;
// within each the casual aiming player should win nearly always at the start and down to
// about six times in ten at the last stage, a little less each stage, with a breather (a
// stage above the line) every five. A stage's budgets are the fewest balls and seconds that
// give that player its stage's share of wins, never fewer balls than three stars need and
// some to spare, nor fewer seconds than the solver's time-mode script takes and a few more.
// Where no budget reaches the share, the fewest that win the most.
#include <string>

#include "tools/stage/StagePlayer.hpp"

namespace spin::budget {

inline constexpr int kWorldSize = 25;
inline constexpr double kWorldStart = 0.98;  // the casual aiming player's wins at a world's first stage
inline constexpr double kWorldEnd = 0.60;    // and at its last
inline constexpr double kBreather = 0.15;    // above the line
// Balls beyond three stars' need: one miss is never the end, and on the campaign's first
// stages, where everything is new, three are not.
inline constexpr int kSpareBalls = 1;
inline constexpr int kFirstStagesSpareBalls = 3;
inline constexpr int kFirstStages = 5;
// Seconds the time-mode script must have to spare.
inline constexpr double kScriptMargin = 3.0;

int worldOf(int stage);       // 1 to 6
int placeInWorld(int stage);  // 1 to kWorldSize
bool isBreather(int stage);   // the sixth, eleventh, sixteenth and twenty-first of a world
double targetWinRate(int stage);

struct Budget {
    int moves = 0;
    int seconds = 0;
    double target = 0;
    Tally normal, time;  // what the budgets give
    std::string note;    // why the target could not be met, if it could not
};

// The budgets for `stage` from its plays; `scriptSeconds` is how long its time-mode script
// takes (0: none).
Budget choose(int stage, const PlayReport& plays, double scriptSeconds);

}  // namespace spin::budget
