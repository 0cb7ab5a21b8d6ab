#pragma once
// The managers that live for the whole run come with every scene that needs them. A scene
// places them only when none exists yet, except the language table, whose copy reloads the
// table and goes; the first ones placed are kept across scenes.
namespace spin {

class Runtime;

// The language table and the sound manager: every scene.
void placeSharedServices(Runtime& runtime);
// The two level-record stores: the menu (before its manager) and the play scene, not the
// entry scene. A store's first frame clears the old save files, which asks the menu's
// component; placed in the entry scene, the stores would spend that frame where no menu
// exists, and the clean-up would never run.
void placeRecordStores(Runtime& runtime);

}  // namespace spin
