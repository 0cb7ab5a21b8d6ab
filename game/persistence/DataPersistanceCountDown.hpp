#pragma once
// The best result of every level of the count-down (time) mode (see LevelRecordStore.hpp).
#include "game/persistence/LevelRecordStore.hpp"

namespace spin {

class DataPersistanceCountDown final : public LevelRecordStore {
public:
    // The one store of this mode for the whole run.
    static Ref<DataPersistanceCountDown> instance;

    DataPersistanceCountDown();

protected:
    void onCreate() override;
};

}  // namespace spin
