#pragma once
// How often a player wins a stage: many plays of the real game by a simple model of a player,
// in either mode, each play a fresh engine in a process of its own.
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
#include <cstdint>
#include <string>
#include <vector>

namespace spin {

struct PlayOptions {
    enum class Player { Aiming, Tapping };
    int stage = 1;
    std::vector<std::string> assetOverlays;
    bool normalMode = true;
    Player player = Player::Aiming;
    int plays = 20;
    uint64_t seed = 1;
    float jitterMs = 50.0f;
    int minWindowFrames = 6;
    float lookSeconds = 6.0f;
    float lookAheadSeconds = 1.5f;
    float tapGapSeconds = 1.0f;
    float maxFlightSeconds = 1.5f;  // a ball still out after this is given up on
};

struct PlayReport {
    int plays = 0;
    int wins = 0;
    int stars[4] = {};           // wins by stars (index 1 to 3)
    std::vector<float> seconds;  // of play until the result, for each won play
    std::vector<int> balls;      // fired, for each won play
};

PlayReport playStage(const PlayOptions& options);

}  // namespace spin
