#pragma once
// Finding the stages: "Stages/Stage" + number, checked before the play scene uses one.
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.hpp"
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

// A stage from a file's text that is no packaged asset (a player's own, an import), held to
// the same checks: nullptr when the text is broken or a check refuses it, with every
// problem in `problems` (`origin` names the file in them). Nothing is logged.
std::unique_ptr<Template> parseStage(Runtime& runtime, const std::string& text, const std::string& origin,
                                     std::vector<TemplateProblem>& problems);

// How many stages ship: the stage files 1, 2, 3 ... up to the first number without one
// (sound or not; a broken stage is refused when it is played, not hidden from the grid).
int countStages(Assets& assets);

}  // namespace spin
