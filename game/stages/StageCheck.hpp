#pragma once
// The stage checks: everything that makes a stage file unplayable, found before the stage is
// placed. The game runs them on every stage it loads (StageLoader.hpp) and the checker tool
// (spinshot-stage) on the files it is given, so both see the same problems.
//
// What is checked: every problem the template loader finds (unknown component types and
// fields, wrong types, values past the bounds of each component's field table); then, on the
// object tree, that the root and only the root carries one MazeScript, that tags are known ones,
// that targets, hazards and traps have a picture and a collider of their own, that orange
// targets have no children, that there is something to collect and enough gems for the gem
// goal, that DoubleRotation has parts to turn, that nothing reaches past the stage radius or
// shrinks to nothing, and that the stage keeps within its budgets of objects, colliders,
// polygon corners and particles (StageLimits.hpp).
#include <string>
#include <vector>

#include "platform/Assets.hpp"

namespace spin {

class Runtime;

// Builds the template once, inert (under an inactive holder that is destroyed at the end of
// the frame: nothing of it runs, draws or collides), and returns every problem in file
// order, each with the file, the JSON path and what is wrong. `file` names the template in
// the problems found on its tree.
std::vector<TemplateProblem> checkStage(Runtime& runtime, const Template& stage, const std::string& file);

}  // namespace spin
