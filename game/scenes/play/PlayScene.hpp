#pragma once
// The play scene, "GamePlay": the stage in the middle with the launcher orbiting it, the
// HUD, the panels, the tutorial overlay and the templates the controller copies.
namespace spin {

class Scene;
class Runtime;

void buildPlayScene(Scene& scene, Runtime& runtime);

}  // namespace spin
