#include "game/scenes/SceneList.hpp"

#include "game/art/SpriteCatalog.hpp"
#include "game/gameplay/PlayComponents.hpp"
#include "game/persistence/SavedValueRules.hpp"
#include "game/scenes/editor/EditorScene.hpp"
#include "game/scenes/entry/EntryScene.hpp"
#include "game/scenes/menu/MenuScene.hpp"
#include "game/scenes/play/PlayScene.hpp"
#include "game/stages/StageComponents.hpp"
#include "platform/Runtime.hpp"

namespace spin {

SceneList gameScenes() {
    // The menu loads the play scene as its own index plus 1, and the play scene goes home
    // as its own index minus 1: the order matters. The editor, reached by name, comes after.
    return {{"Entry", buildEntryScene},
            {"MainMenu", buildMenuScene},
            {"GamePlay", buildPlayScene},
            {"Editor", buildEditorScene}};
}

void registerGameAssets(Runtime& runtime) {
    art::registerSprites(runtime.assets());
    registerStageComponents(runtime.assets());
    registerPlayComponents(runtime.assets());
    runtime.prefs().setRules(&savedValueRules());
}

}  // namespace spin
