/*
 * Ties the shared record store to the normal mode's key prefix and old save file, and claims that
 * mode's instance.
 */
#include "game/persistence/DataPersistance.hpp"

#include "game/persistence/PrefKeys.hpp"

namespace spin {

Ref<DataPersistance> DataPersistance::instance;

DataPersistance::DataPersistance()
    : LevelRecordStore(keys::kNormalModeRecordPrefix, keys::kLegacyNormalModeSaveFile) {}

void DataPersistance::onCreate() { claimInstance(instance, this); }

}  // namespace spin
