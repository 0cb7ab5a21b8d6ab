#include "game/scenes/SharedServices.hpp"

#include "game/audio/SoundManager.hpp"
#include "game/audio/SoundManagerTemplate.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void placeSharedServices(Runtime& runtime) {
    // Placed also when one lives: the copy loads the saved language's table before it goes,
    // so the entry scene reloaded after a language drop-down's change speaks the new one.
    runtime.create("GameMultiLang")->add<GameMultiLang>();
    if (!SoundManager::instance) runtime.instantiate(soundManagerTemplate(runtime.assets()));
}

void placeRecordStores(Runtime& runtime) {
    if (!DataPersistance::instance) runtime.create("DataPersistance")->add<DataPersistance>();
    if (!DataPersistanceCountDown::instance)
        runtime.create("DataPersistanceCountDown")->add<DataPersistanceCountDown>();
}

}  // namespace spin
