#pragma once
// Bringing a stage file in from outside (`spinshot --play-stage FILE`, the editor's import):
// it is outside input, so it is read only up to PlayerStages::kMaxStageBytes and held to
// every check the game runs on a stage it plays. Only a stage they all pass is kept, under an
// id of the game's own; the file's name and the names inside it choose no path.
#include <string>

namespace spin {

class Runtime;
class PlayerStages;

// The id the stage was kept under, or 0 with `error` saying, in a line a player can act on,
// why nothing was kept. `checks` runs the checks (any runtime with the game's assets).
int importStage(Runtime& checks, PlayerStages& into, const std::string& path, std::string* error);

}  // namespace spin
