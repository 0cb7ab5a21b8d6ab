/*
 * Chooses on its first frame between removing its object and recording the tutorial choice, then
 * loading with imgBar as the progress display.
 */
#include "frontend/Splash.hpp"

#include "frontend/LevelChoice.hpp"
#include "frontend/LoadProgress.hpp"
#include "frontend/MainMenuManager.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void Splash::onFirstFrame() {
    if (MainMenuManager::DestroySplash) {
        runtime().destroy(&object());
        // Without this return the choice would still be written and a load started.
        return;
    }
    writeTutorialChoice(runtime().prefs());  // not flushed
    startRoutine("LoadScene", LoadScene(1));
}

Routine Splash::LoadScene(int index) { return followLoad(runtime().scenes().loadAsync(index), imgBar); }

}  // namespace spin
