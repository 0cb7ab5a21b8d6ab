#pragma once
// What choosing a level writes, before the play scene is loaded: the level grid's click
// (a stage in a mode) and the how-to-play start (the tutorial, stage 1 in normal mode).
// The command line's --stage, --tutorial and --play-stage write the same.
namespace spin {

class Preferences;

void writeLevelChoice(Preferences& prefs, int stageNum, bool normalMode);
void writeTutorialChoice(Preferences& prefs);
// One of the player's own stages (game/editor/PlayerStages.hpp), from the editor's "Try it"
// (which it goes back to) or from elsewhere (the menu, the command line).
void writeOwnStageChoice(Preferences& prefs, int id, bool normalMode, bool fromEditor);

}  // namespace spin
