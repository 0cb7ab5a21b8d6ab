#pragma once
// The main menu's component. Only what other parts of the game read from it lives here for
// now: its instance, its two development switches and the process-wide flags. The menu's
// own behaviour (buttons, panels, first-run defaults) lands with the menu scene.
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class MainMenuManager : public Component {
public:
    // The menu of the scene that is loaded now; absent outside the menu scene.
    static Ref<MainMenuManager> instance;

    // Scene settings. lockAllStages wins when both are on.
    bool lockAllStages = false;
    bool unlockAllStages = false;

    // Language buttons of the language panel and of the start-up chooser, in language-index
    // order (localisation/LanguageCodes.hpp): each list needs all six.
    std::vector<Ref<SceneObject>> languageBtns;
    std::vector<Ref<SceneObject>> languageBtnsStartup;
    // The colour of the chosen language's button.
    static constexpr Color kSelectedLanguageColor = Color::hex(0x00c7ffff);

    // Bound to every language button with its name ("English", "Chinese", ...): saves the
    // language, reloads the table and recolours the buttons (MainMenuLanguage.cpp).
    void ClickToSelectLanguage(std::string_view name);
    // Whitens every language button and highlights the chosen one, in both lists.
    void changeSelectedlanguageBtnColor();

    // These outlive the menu scene: they carry what happened elsewhere into the next menu
    // start (the splash has been shown; the player came home from a level of that mode).
    static bool DestroySplash;
    static bool normalModeHomePressed;
    static bool timeModeHomePressed;

protected:
    void onCreate() override;
};

}  // namespace spin
