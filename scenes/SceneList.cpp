#include "scenes/SceneList.hpp"

#include "demo/DemoScene.hpp"
#include "platform/Runtime.hpp"

namespace spin {

SceneList gameScenes() {
    // Until the menus exist the game opens on the engine demo.
    return {{"Demo", buildDemoScene}};
}

void registerGameAssets(Runtime&) {}

}  // namespace spin
