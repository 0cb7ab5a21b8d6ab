#include "frontend/MainMenuManager.hpp"

namespace spin {

Ref<MainMenuManager> MainMenuManager::instance;
bool MainMenuManager::DestroySplash = false;
bool MainMenuManager::normalModeHomePressed = false;
bool MainMenuManager::timeModeHomePressed = false;

void MainMenuManager::onCreate() {
    // The menu lives for its scene only: a menu left over from an earlier visit is gone by
    // the time a new one is created, so an empty or dead instance is the only case.
    if (!instance) instance = this;
}

}  // namespace spin
