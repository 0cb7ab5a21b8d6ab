/*
 * Reads a file within the size limit, has the game's own parser check it and saves it among the
 * player's stages; the first step that fails ends the import with a reason and an id of 0.
 */
#include "game/editor/StageImport.hpp"

#include <vector>

#include "game/editor/PlayerStages.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Runtime.hpp"

namespace spin {

int importStage(Runtime& checks, PlayerStages& into, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return 0;
    };
    std::string why;
    const auto text = readBounded(path, PlayerStages::kMaxStageBytes, &why);
    if (!text) return fail(path + " is not brought in: " + why);
    std::vector<TemplateProblem> problems;
    if (!parseStage(checks, *text, path, problems)) {
        std::string line = path + " is not a stage the game can play: " +
                           (problems.empty() ? std::string("it is broken")
                                             : problems.front().path + ": " + problems.front().message);
        if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more problems)";
        return fail(line);
    }
    // Id 0 asks for a new one, so no kept stage is overwritten. What is saved is the text that was
    // checked, not a second read of the file.
    const int id = into.save(0, *text);
    if (id == 0) return fail(path + " could not be kept in " + into.folder() + " (see the log)");
    return id;
}

}  // namespace spin
