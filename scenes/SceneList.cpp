#include "scenes/SceneList.hpp"

#include "art/SpriteCatalog.hpp"
#include "gameplay/PlayComponents.hpp"
#include "gameplay/StageComponents.hpp"
#include "platform/Runtime.hpp"
#include "scenes/entry/EntryScene.hpp"
#include "scenes/menu/MenuScene.hpp"
#include "scenes/play/PlayScene.hpp"

namespace spin {

SceneList gameScenes() {
    // The menu loads the play scene as its own index plus 1, and the play scene goes home
    // as its own index minus 1: the order matters.
    return {{"Entry", buildEntryScene}, {"MainMenu", buildMenuScene}, {"GamePlay", buildPlayScene}};
}

void registerGameAssets(Runtime& runtime) {
    art::registerSprites(runtime.assets());
    registerStageComponents(runtime.assets());
    registerPlayComponents(runtime.assets());
}

}  // namespace spin
