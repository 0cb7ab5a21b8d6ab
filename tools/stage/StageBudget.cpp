/*
 * Picks a stage's ball and time budgets from plays already made. The stage's place in its world
 * gives a target share of wins; choose() then tries budgets upwards from a lower limit, asking the
 * play report for the win rate at each, and stops at the first that reaches the target.
 */
#include "tools/stage/StageBudget.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/stages/StageLimits.hpp"

namespace spin::budget {

// Stages count from 1, hence the shifts by one: stage 25 is place 25 of world 1, stage 26 place 1
// of world 2.
int worldOf(int stage) { return (stage - 1) / kWorldSize + 1; }

int placeInWorld(int stage) { return (stage - 1) % kWorldSize + 1; }

bool isBreather(int stage) {
    const int place = placeInWorld(stage);
    // Place 1 also leaves 1 when divided by 5, so it is ruled out by hand.
    return place > 1 && place % 5 == 1;
}

// A straight line from place 1 to place 25. Place 16 lies at 0.7425 and as a breather gets 0.8925;
// place 6 would come to about 1.05 and is held at 0.98.
double targetWinRate(int stage) {
    const double along = static_cast<double>(placeInWorld(stage) - 1) / (kWorldSize - 1);
    const double line = kWorldStart + (kWorldEnd - kWorldStart) * along;
    return isBreather(stage) ? std::min(kWorldStart, line + kBreather) : line;
}

namespace {

// The fewest of `from` to `to` whose wins reach `target`, else the fewest that win the most;
// whether the target was reached.
template <class Rate>
std::pair<int, bool> fewest(int from, int to, double target, Rate rate) {
    int best = from;
    for (int v = from; v <= to; ++v) {
        if (rate(v) >= target) return {v, true};
        // Strictly greater, so among equal rates the smallest budget stays.
        if (rate(v) > rate(best)) best = v;
    }
    return {best, false};
}

}  // namespace

Budget choose(int stage, const PlayReport& plays, double scriptSeconds) {
    Budget b;
    b.target = targetWinRate(stage);
    const int par = std::max(1, plays.par());
    char note[160] = "";

    const int spare = stage <= kFirstStages ? kFirstStagesSpareBalls : kSpareBalls;
    const int fewestBalls = std::min(par + spare, stage::kMaxMoves);
    const auto [moves, movesReached] =
        fewest(fewestBalls, stage::kMaxMoves, b.target, [&](int m) { return plays.withMoves(m).winRate(); });
    b.moves = moves;
    b.normal = plays.withMoves(b.moves);
    if (!movesReached)
        std::snprintf(note, sizeof note, "normal mode: at most %.0f%% wins, with %d balls",
                      100 * b.normal.winRate(), b.moves);
    else if (b.moves == fewestBalls && b.normal.winRate() > b.target + 0.1)
        std::snprintf(note, sizeof note, "normal mode: %.0f%% wins already with %d balls, the fewest allowed",
                      100 * b.normal.winRate(), b.moves);

    // A script of 12.4 s gives 15.4, rounded up to 16; without a script the limit is 1.
    const int fewestSeconds =
        std::clamp(static_cast<int>(std::ceil(scriptSeconds + (scriptSeconds > 0 ? kScriptMargin : 0.0))), 1,
                   stage::kMaxSeconds);
    const auto [seconds, secondsReached] = fewest(fewestSeconds, PlayOptions::kMaxSeconds, b.target,
                                                  [&](int s) { return plays.withSeconds(s).winRate(); });
    b.seconds = seconds;
    b.time = plays.withSeconds(b.seconds);
    // There is room for one note, and normal mode's goes first.
    if (!*note && !secondsReached)
        std::snprintf(note, sizeof note, "time mode: at most %.0f%% wins, within %d s",
                      100 * b.time.winRate(), b.seconds);
    else if (!*note && b.seconds == fewestSeconds && b.time.winRate() > b.target + 0.1)
        std::snprintf(note, sizeof note, "time mode: the script's %d s already give %.0f%% wins", b.seconds,
                      100 * b.time.winRate());
    b.note = note;
    return b;
}

}  // namespace spin::budget
