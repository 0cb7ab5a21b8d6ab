#pragma once
// The stage tool's commands over many stages: solve, rate, budget and docs (StageTool.cpp
// reads the command line). Each prints one line per stage and returns the tool's exit code.
#include <string>
#include <vector>

#include "tools/stage/StageRating.hpp"
#include "tools/stage/StageSolver.hpp"

namespace spin::commands {

// "7", "1-25" and "all" (every stage from 1 up to the first gap), in the order given; empty
// with the reason in `error` when a word is none of these.
std::vector<int> parseStages(const std::vector<std::string>& words, const std::vector<std::string>& overlays,
                             std::string* error);

enum class Modes { Normal, Time, Both };

struct SolveCommand {
    SolveRun run;  // its mode is set per mode solved
    Modes modes = Modes::Normal;
    bool lookAheadGiven = false;  // else time mode looks ahead for less long
    std::string out;              // one stage, one mode: the script's file ("": standard output)
    std::string outDir;           // else: DIR/StageN.txt (normal) and DIR/time/StageN.txt (time)
};
int solve(const std::vector<int>& stages, const SolveCommand& command);

int rate(const std::vector<int>& stages, const RatingOptions& options, bool curve);

// The budgets the campaign's curve asks for; with `write`, set in the stage files (which must
// be the source tree's, found through --assets).
int budget(const std::vector<int>& stages, const RatingOptions& rating, const SolveCommand& timeSolve,
           bool write);

// Writes `folder`/stages.md, and into `folder`/pictures the plot of the win rates and a
// contact sheet per world. `self` is this tool, which draws the previews.
int docs(const std::vector<int>& stages, const RatingOptions& rating, const std::string& folder,
         const std::string& self);

}  // namespace spin::commands
