#pragma once
// What the two record stores (normal mode, time mode) share: one best result per level, kept
// as its own key of the preference store, and the clean-up of a save file of a former
// storage scheme. The twins differ only in key prefix, legacy file and instance slot.
//
// Each mode keeps one store for the whole run. The first one created claims its mode's
// instance and is kept across scenes; a copy that arrives with a later visit of its scene
// removes its own scene object at once (its remaining calls in that frame are harmless: it
// is not the instance, so nobody reaches it).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Runtime.hpp"

namespace spin {

class LevelRecordStore : public Component {
public:
    // Number of levels of the game; the main menu sets it from its level grid.
    int32_t MaxLevels = 0;

    // The record of the level with zero-based index arrayIndex; 0 when never saved.
    int32_t LoadData(int32_t arrayIndex) const;
    // Keeps the larger of the stored record and value, and flushes the store even when the
    // record stays as it was.
    void SaveData(int32_t arrayIndex, int32_t value);

    // The preference key of a record: prefix followed by the index in decimal.
    std::string recordKey(int32_t arrayIndex) const;

protected:
    LevelRecordStore(std::string_view keyPrefix, std::string_view legacyFile)
        : keyPrefix_(keyPrefix), legacyFile_(legacyFile) {}

    // The singleton rule, for the twin's own instance slot.
    template <class T>
    void claimInstance(Ref<T>& instance, T* self) {
        if (instance && instance.get() != self) {
            runtime().destroy(&object());
            return;
        }
        instance = self;
        runtime().keepAcrossScenes(&object());
    }

    void onFirstFrame() override;

private:
    bool validIndex(int32_t arrayIndex, const char* operation) const;

    std::string_view keyPrefix_;
    std::string_view legacyFile_;
};

}  // namespace spin
