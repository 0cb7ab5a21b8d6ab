#pragma once
// Plain stand-ins for the entry scene and the main menu, until the menus are built: enough
// to start the game, pick a stage and a mode, and come home from a level.
namespace spin {

class Scene;
class Runtime;

// Build index 0: the title, then the menu.
void buildEntryScene(Scene& scene, Runtime& runtime);
// Build index 1, "MainMenu": a stage number, the mode, play and the tutorial.
void buildMenuScene(Scene& scene, Runtime& runtime);

}  // namespace spin
