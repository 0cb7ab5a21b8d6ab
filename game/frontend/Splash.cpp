/*
 * Either removes its own object or hands a scene load to followLoad, which drives the bar.
 */
#include "game/frontend/Splash.hpp"

#include "game/frontend/LevelChoice.hpp"
#include "game/frontend/LoadProgress.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void Splash::onFirstFrame() {
    if (MainMenuManager::DestroySplash) {
        runtime().destroy(&object());
        return;
    }
    // Written before the load starts, so the choice is already in the preferences when the scene
    // comes up.
    writeTutorialChoice(runtime().prefs());  // not flushed
    startRoutine("LoadScene", LoadScene(1));
}

// Not a coroutine itself: loadAsync is called at once, before startRoutine gets the routine.
Routine Splash::LoadScene(int index) { return followLoad(runtime().scenes().loadAsync(index), imgBar); }

}  // namespace spin
