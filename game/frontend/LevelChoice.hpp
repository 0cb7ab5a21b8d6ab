#pragma once
// What choosing a level writes, before the play scene is loaded: the level grid's click
// (a stage in a mode) and the how-to-play start (the tutorial, stage 1 in normal mode).
// The command line's --stage and --tutorial write the same.
namespace spin {

class Preferences;

void writeLevelChoice(Preferences& prefs, int stageNum, bool normalMode);
void writeTutorialChoice(Preferences& prefs);

}  // namespace spin
