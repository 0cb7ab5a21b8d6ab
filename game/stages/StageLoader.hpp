#pragma once
// Finding the stages: "Stages/Stage" + number, checked before the play scene uses one.
#include "platform/Template.hpp"

namespace spin {

// Stage numbers run from 1 to this.
inline constexpr int kMaxStageNumber = 1000000;

class Assets;
class Runtime;

// The template of stage `stageNum` when it exists and passes the stage checks
// (StageCheck.hpp). Otherwise nullptr, after one error line in the log that names the stage
// and its first problem; the caller leaves the play scene.
const Template* loadStage(Runtime& runtime, int stageNum);

// How many stages ship: the stage files 1, 2, 3 ... up to the first number without one
// (sound or not; a broken stage is refused when it is played, not hidden from the grid).
int countStages(Assets& assets);

}  // namespace spin
