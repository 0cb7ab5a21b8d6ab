#include "scenes/SceneList.hpp"

#include "art/SpriteCatalog.hpp"
#include "demo/DemoScene.hpp"
#include "gameplay/PlayComponents.hpp"
#include "gameplay/StageComponents.hpp"
#include "platform/Runtime.hpp"

namespace spin {

SceneList gameScenes() {
    // Until the menus exist the game opens on the engine demo.
    return {{"Demo", buildDemoScene}};
}

void registerGameAssets(Runtime& runtime) {
    art::registerSprites(runtime.assets());
    registerStageComponents(runtime.assets());
    registerPlayComponents(runtime.assets());
}

}  // namespace spin
