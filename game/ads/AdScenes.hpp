#pragma once
// The ad manager as the scenes carry it, with its scene settings: the game's own units of
// the house network, the banner at the bottom, the interstitial timer at 40 s. Every scene
// that may be the first one a player reaches a level from places it (the main menu, and the
// play scene for a direct start); the copy that comes with a later scene removes itself.
namespace spin {

class Runtime;

void placeADManager(Runtime& runtime);

}  // namespace spin
