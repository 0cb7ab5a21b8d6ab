/*
 * Creates whichever of four shared services has no instance yet; each is tested on its own, so one
 * that exists is left alone while a lacking one is added.
 */
#include "scenes/SharedServices.hpp"

#include "audio/SoundManager.hpp"
#include "audio/SoundManagerTemplate.hpp"
#include "localisation/GameMultiLang.hpp"
#include "persistence/DataPersistance.hpp"
#include "persistence/DataPersistanceCountDown.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void placeSharedServices(Runtime& runtime) {
    if (!GameMultiLang::Instance) runtime.create("GameMultiLang")->add<GameMultiLang>();
    // Copied from a template built with the runtime's assets, where the others are a new object
    // with one component.
    if (!SoundManager::instance) runtime.instantiate(soundManagerTemplate(runtime.assets()));
    if (!DataPersistance::instance) runtime.create("DataPersistance")->add<DataPersistance>();
    if (!DataPersistanceCountDown::instance)
        runtime.create("DataPersistanceCountDown")->add<DataPersistanceCountDown>();
}

}  // namespace spin
