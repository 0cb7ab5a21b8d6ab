/*
 * Ties the shared record store to the time mode's key prefix and old save file, and claims that
 * mode's own instance.
 */
#include "game/persistence/DataPersistanceCountDown.hpp"

#include "game/persistence/PrefKeys.hpp"

namespace spin {

Ref<DataPersistanceCountDown> DataPersistanceCountDown::instance;

DataPersistanceCountDown::DataPersistanceCountDown()
    : LevelRecordStore(keys::kTimeModeRecordPrefix, keys::kLegacyTimeModeSaveFile) {}

void DataPersistanceCountDown::onCreate() { claimInstance(instance, this); }

}  // namespace spin
