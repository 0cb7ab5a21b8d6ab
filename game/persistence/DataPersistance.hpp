#pragma once
// The best result of every level of the normal mode (see LevelRecordStore.hpp).
#include "game/persistence/LevelRecordStore.hpp"

namespace spin {

class DataPersistance final : public LevelRecordStore {
public:
    // The one store of this mode for the whole run.
    static Ref<DataPersistance> instance;

    DataPersistance();

protected:
    void onCreate() override;
};

}  // namespace spin
