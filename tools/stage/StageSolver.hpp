#pragma once
// Finds a way to win a stage by playing the real game: when to tap. The result is an
// automation script (frames N / tap ...) that `spinshot --headless --stage N --mode M
// --script` replays to the same win.
//
// The search is depth first over shot times, with the state of the game kept by fork(): at
// each candidate frame the solver forks, the copy taps and runs until its ball has ended, and
// keeps going from there only if the ball did something useful. So a candidate costs the
// frames of one ball's flight, never a replay from the start.
//
//   a ball is useful when it ...            strict   relaxed
//   collects a target                       yes      yes
//   arms an orange target, none armed       yes      yes
//   collects another while one is armed     no       yes
//   ends the level with gems left on it     no       yes
//   is lost (flies off, trap, still         no       only when no useful shot comes
//   bouncing after maxFlightSeconds)
//   fails the level                         never    never
//
// Strict solutions use one ball per target and two per orange target: a three-star win.
// In time mode every shot fired while a better one is awaited costs nothing but the wait,
// so the look-ahead is shorter there.
//
// solveStages searches each stage on an open budget (StageFiles.hpp), so that a script holds
// whatever budget the stage is given later, as long as it leaves room for the script's balls
// and seconds; the scripts are kept in the cache under the hash of the open copy, the mode
// and the settings.
#include <functional>
#include <string>
#include <vector>

namespace spin {

struct SolveOptions {
    int stage = 1;
    std::vector<std::string> assetOverlays;
    bool normalMode = true;
    bool strict = true;
    float windowSeconds = 16.0f;    // how long after the shot delay to look for a useful shot
    float budgetSeconds = 120.0f;   // wall-clock time for the whole search
    int minWindowFrames = 6;        // shots that work on fewer frames in a row are not taken
    float maxFlightSeconds = 1.5f;  // a ball that takes longer to land is luck, not aim
    float lookAheadSeconds = 2.5f;  // how long past a usable shot to wait for an easier one (0 to 3)
};

struct SolveResult {
    int stage = 0;
    bool won = false;
    bool cached = false;
    int stars = 0;
    int balls = 0;
    int frames = 0;           // from the start to the frame the level was won
    int narrowestWindow = 0;  // frames in a row on which the hardest shot of the plan works
    std::string script;       // the taps, as an automation script
};

// Searches the stage as it is found through the overlays, in this process.
SolveResult solveStage(const SolveOptions& options);

struct SolveRun {
    SolveOptions options;  // its stage is ignored
    int jobs = 0;          // stages searched at once; 0: one per core
    std::string cache;     // folder; empty: the default
    bool useCache = true;
};
std::vector<SolveResult> solveStages(const std::vector<int>& stages, const SolveRun& run,
                                     const std::function<void(const SolveResult&)>& done = {});

}  // namespace spin
