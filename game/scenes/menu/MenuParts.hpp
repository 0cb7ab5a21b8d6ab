#pragma once
// The main menu scene is built panel by panel; each builder creates its objects and sets the
// menu's scene references that point into them.
//
//   MenuScene.cpp        the scene: services, background, the menu, panel order, dispatcher
//   MenuMain.cpp         the main panel: top bar, play, time mode, the round buttons
//   MenuLevels.cpp       the level grid and its two mode headers
//   MenuSettings.cpp     settings: sound, name, language drop-down, the texts
//   MenuLeaderboard.cpp  the leaderboard panel, its loading screen and row template
//   MenuLanguage.cpp     the language panel, the country list, the start-up chooser
//   MenuHelp.cpp         how to play and the time-mode explanation
//   MenuShop.cpp         the shop
//   MenuShortcuts.cpp    Escape closes what is open
//
// The bottom kBannerRoom units of the canvas stay free of buttons on every panel: an advert
// banner may sit there.
#include <string_view>

namespace spin {

class MainMenuManager;
class Scene;
class SceneObject;
class TextPanel;

namespace ui {
class UiBuilder;
}

namespace menu {

inline constexpr float kBannerRoom = 170.0f;

void buildMainPanel(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void buildLevelPanel(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void buildSettingsPanel(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m, TextPanel& texts);
void buildLeaderboardPanel(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void buildLanguagePanels(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void buildHelpPanels(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void buildShopPanel(ui::UiBuilder& ui, SceneObject& canvas, MainMenuManager& m);
void bindMenuShortcuts(Scene& scene, MainMenuManager& m, TextPanel& texts);

// Addresses of the shipped texts for a release with a web site; empty opens the text in
// the game.
inline constexpr std::string_view kTermsUrl = "";
inline constexpr std::string_view kPrivacyUrl = "";

}  // namespace menu
}  // namespace spin
