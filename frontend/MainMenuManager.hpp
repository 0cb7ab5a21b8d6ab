#pragma once
// The main menu's component. Only what other parts of the game read from it lives here for
// now: its instance, its two development switches and the process-wide flags. The menu's
// own behaviour (buttons, panels, first-run defaults) lands with the menu scene.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class MainMenuManager : public Component {
public:
    // The menu of the scene that is loaded now; absent outside the menu scene.
    static Ref<MainMenuManager> instance;

    // Scene settings. lockAllStages wins when both are on.
    bool lockAllStages = false;
    bool unlockAllStages = false;

    // These outlive the menu scene: they carry what happened elsewhere into the next menu
    // start (the splash has been shown; the player came home from a level of that mode).
    static bool DestroySplash;
    static bool normalModeHomePressed;
    static bool timeModeHomePressed;

protected:
    void onCreate() override;
};

}  // namespace spin
