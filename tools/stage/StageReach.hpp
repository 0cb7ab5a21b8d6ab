#pragma once
// Which targets of a stage no ball can reach: each one is looked for with single shots fired
// from the stage as it opens, every few frames over a window, in copies of the real game.
// A target that some shot collects or arms is reached; the targets reached are then taken
// off the stage (as if collected) and the look starts again, for targets that only open up
// once others are gone, until a look finds nothing new. What is left is out of reach.
//
// Targets are counted in file order: the points, gems and orange targets of the stage tree,
// depth first, parents before their children (targetPaths gives their JSON pointers).
#include <optional>
#include <string>
#include <vector>

namespace spin::reach {

struct ReachOptions {
    int stage = 1;
    std::vector<std::string> assetOverlays;
    float windowSeconds = 16.0f;    // how long after the shot delay shots are tried
    float maxFlightSeconds = 1.5f;  // a ball still out after this reached nothing
    int scanStep = 2;               // frames between two shots tried
    int rounds = 4;                 // looks, each after taking off what the last one reached
    int jobs = 0;                   // processes at once; 0: one per core
};

// The file-order indices of the targets no shot reached; nothing when the stage did not open.
// Call it from a process that holds no engine (jobs::run).
std::optional<std::vector<int>> unreachableTargets(const ReachOptions& options);

// The JSON pointers of a stage file's targets, in file order; empty when the text is no stage.
std::vector<std::string> targetPaths(const std::string& stageText);

}  // namespace spin::reach
