#pragma once
// `spinshot --play-stage FILE`: the file is brought in as one of the player's own stages
// (game/editor/StageImport.hpp), checked by an engine of its own that runs no scene, before
// the game's engine starts.
#include <string>
#include <vector>

namespace spin {

// The id of the stage kept in `dataFolder`, or 0 with `error` saying why nothing was.
int importForPlay(const std::string& file, const std::string& dataFolder,
                  const std::vector<std::string>& assetDirs, std::string* error);

}  // namespace spin
