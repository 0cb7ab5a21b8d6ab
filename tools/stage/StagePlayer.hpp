#pragma once
// How often a player wins a stage: many plays of the real game by a simple model of a player,
// each play a fresh engine in a process of its own, as many at once as there are cores.
//
//   aiming    waits for a moment at which a shot would collect or arm a target (or win
//             with every target) and stays good for at least `minWindowFrames` frames in a
//             row, the widest that opens within `lookAheadSeconds` of the first; aims at its
//             middle and misses it by a normal error of `jitterMs`; seeing no such moment
//             within three times `lookSeconds`, it fires anyway
//   tapping   never aims: taps again a random 0 to `tapGapSeconds` after the shot delay,
//             which is what a stage must not reward
//
// The aiming player knows where every ball will go (the game is tried in a copy first); what
// it lacks is a perfect hand. So its win rate says how fair a stage is to a player who has
// understood it, and its three-star rate how much precision the stars ask for.
//
// A play runs on an open budget: the stage's clock is set to its longest, and the player
// fires until every target is collected, the level is lost or it gives up (kMaxBalls balls,
// kMaxSeconds seconds). The model player plays the same way whatever is left of its budget,
// so one play tells both modes: a budget of M balls wins every play that met its goals
// within M balls, a clock of T seconds every play that met them within T seconds.
#include <cstdint>
#include <string>
#include <vector>

namespace spin {

struct PlayOptions {
    enum class Player { Aiming, Tapping };
    int stage = 1;
    std::vector<std::string> assetOverlays;
    Player player = Player::Aiming;
    int plays = 20;
    uint64_t seed = 1;
    float jitterMs = 50.0f;
    int minWindowFrames = 6;
    float lookSeconds = 6.0f;
    float lookAheadSeconds = 1.5f;
    float tapGapSeconds = 1.0f;
    float maxFlightSeconds = 1.5f;  // a ball still out after this is given up on
    int jobs = 0;                   // plays at once; 0: one per core

    static constexpr int kMaxBalls = 60;
    static constexpr int kMaxSeconds = 300;
};

// One play: when its goals (every point, the gems asked for) were met and when every target
// was collected, in balls fired and frames of 1/60 s; -1 for never.
struct PlayRecord {
    int goalBalls = -1, goalFrames = -1;
    int allBalls = -1, allFrames = -1;
    int allStars = 0;  // the stars of the win that collected everything (2 or 3)
    int par = 0;       // the balls three stars allow (totalMovesReqFor3Stars)

    std::string line() const;
    static bool parse(const std::string& line, PlayRecord& out);
};

// What a budget makes of the plays.
struct Tally {
    int plays = 0;
    int wins = 0;
    int stars[4] = {};  // wins by stars (index 1 to 3)
    double winRate() const { return plays ? static_cast<double>(wins) / plays : 0.0; }
    double threeStarRate() const { return plays ? static_cast<double>(stars[3]) / plays : 0.0; }
};

struct PlayReport {
    std::vector<PlayRecord> plays;  // the plays that ran, by seed

    Tally withMoves(int moves) const;
    Tally withSeconds(double seconds) const;
    // The seconds within which the share `q` of the plays met their goals; -1 when fewer did.
    double goalSecondsQuantile(double q) const;
    int par() const { return plays.empty() ? 0 : plays.front().par; }
};

// Play `index` of the stage as it is found through the overlays (StageRating.hpp gives it an
// open budget first), in this process, which it leaves with an engine of its own: the
// record's line, or nothing when the stage did not open.
std::string playOnce(const PlayOptions& options, int index);

}  // namespace spin
