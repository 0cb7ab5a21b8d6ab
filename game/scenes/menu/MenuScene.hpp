#pragma once
// The main menu scene, "MainMenu": the main panel and every panel it opens (MenuParts.hpp).
namespace spin {

class Scene;
class Runtime;

void buildMenuScene(Scene& scene, Runtime& runtime);

}  // namespace spin
