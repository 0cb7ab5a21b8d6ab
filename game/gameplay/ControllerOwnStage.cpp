// The play scene on a stage of the player's own: "Try it" in the editor, the player's stage
// grid, or `spinshot --play-stage FILE`.
#include "game/editor/PlayerStages.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Runtime.hpp"

namespace spin {

// Returns a pointer into ownTemplate_, which has to keep the parsed stage alive while placeStage
// makes its copy. Null means that the text could not be read or parsed, and placeStage then goes
// back to the menu.
const Template* Controller::loadOwnStage() {
    PlayerStages stages(runtime().device().dataFolder(), runtime().log());
    const std::string origin = stages.file(ownStage_);
    auto text = stages.text(ownStage_);  // logs why it cannot be read
    if (!text) return nullptr;
    std::vector<TemplateProblem> problems;
    ownTemplate_ = parseStage(runtime(), *text, origin, problems);
    if (!ownTemplate_) {
        // Three problems give the first one's text followed by "(and 2 more problems)"; an empty
        // list still gets a reason.
        std::string line = "player stage " + std::to_string(ownStage_) + " cannot be played: " +
                           (problems.empty() ? std::string("it is broken") : problems.front().text());
        if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more problems)";
        runtime().log().error(line);
    }
    return ownTemplate_.get();
}

void Controller::recordOwnStage(int32_t stars) {
    Preferences& prefs = runtime().prefs();
    const std::string key =
        std::string(normalMode ? keys::kPlayerStageNormalStarsPrefix : keys::kPlayerStageTimeStarsPrefix) +
        std::to_string(ownStage_);
    // Keeps the best result: a stored 2 stays when 1 star comes in and becomes 3 when 3 do.
    if (prefs.readInt(key, 0) < stars) prefs.writeInt(key, stars);
    prefs.flush();
}

bool Controller::leaveOwnStage() {
    if (!playingOwnStage()) return false;
    Preferences& prefs = runtime().prefs();
    // Read before the writes below clear it.
    const bool toEditor = prefs.readInt(keys::kPlayerStageFromEditor, 0) == 1;
    // A number left here would be read into ownStage_ by the next setUpTutorialOrLevel outside the
    // tutorial.
    prefs.writeInt(keys::kPlayerStage, 0);
    prefs.writeInt(keys::kPlayerStageFromEditor, 0);
    prefs.flush();
    runtime().scenes().load(toEditor ? "Editor" : "MainMenu");
    return true;
}

}  // namespace spin
