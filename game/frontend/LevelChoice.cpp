/*
 * Stores which level to play in the preferences. Each writer also sets the markers of the other
 * kinds of choice, so that one left from before cannot take effect.
 */
#include "game/frontend/LevelChoice.hpp"

#include "game/persistence/PrefKeys.hpp"
#include "platform/Preferences.hpp"

namespace spin {

void writeLevelChoice(Preferences& prefs, int stageNum, bool normalMode) {
    // A campaign stage, not one of the player's own.
    prefs.writeInt(keys::kPlayerStage, 0);
    prefs.writeInt(keys::kTutorial, 0);
    prefs.writeInt(keys::kCurrentLevel, stageNum);
    prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);
}

// The stored current level is left alone, so it survives a tutorial.
void writeTutorialChoice(Preferences& prefs) {
    prefs.writeInt(keys::kPlayerStage, 0);
    prefs.writeInt(keys::kTutorial, 1);
    prefs.writeInt(keys::kNormalMode, 1);
}

void writeOwnStageChoice(Preferences& prefs, int id, bool normalMode, bool fromEditor) {
    prefs.writeInt(keys::kTutorial, 0);
    prefs.writeInt(keys::kPlayerStage, id);
    prefs.writeInt(keys::kPlayerStageFromEditor, fromEditor ? 1 : 0);
    prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);
}

}  // namespace spin
