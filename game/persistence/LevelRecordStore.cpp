/*
 * Keeps one best result per level in the preference store and, on the first frame, may delete the
 * old save file. Loading and saving both check the index first and then build the same key, so a
 * record is found again where it was written.
 */
#include "game/persistence/LevelRecordStore.hpp"

#include <algorithm>

#include "game/frontend/MainMenuManager.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

std::string LevelRecordStore::recordKey(int32_t arrayIndex) const {
    std::string key(keyPrefix_);
    key += std::to_string(arrayIndex);
    return key;
}

bool LevelRecordStore::validIndex(int32_t arrayIndex, const char* operation) const {
    if (arrayIndex >= 0) return true;
    // A negative index would make a key with a sign that no reader ever asks for.
    runtime().log().error(std::string(object().name()) + ": " + operation + " with level index " +
                          std::to_string(arrayIndex) + " ignored; indices start at 0");
    return false;
}

int32_t LevelRecordStore::LoadData(int32_t arrayIndex) const {
    if (!validIndex(arrayIndex, "LoadData")) return 0;
    return runtime().prefs().readInt(recordKey(arrayIndex), 0);
}

void LevelRecordStore::SaveData(int32_t arrayIndex, int32_t value) {
    if (!validIndex(arrayIndex, "SaveData")) return;
    Preferences& prefs = runtime().prefs();
    const std::string key = recordKey(arrayIndex);
    // With 3 stored, saving 2 writes 3 again. A level without a record counts as 0, so a negative
    // value is never kept.
    prefs.writeInt(key, std::max(prefs.readInt(key, 0), value));
    prefs.flush();
}

void LevelRecordStore::onFirstFrame() {
    MainMenuManager* menu = MainMenuManager::instance.get();
    // Without a menu, or with its lockAllStages off, the old file stays.
    if (!menu || !menu->lockAllStages) return;
    Device& device = runtime().device();
    const std::string path = device.dataFolder() + std::string(legacyFile_);
    // A file that is already gone ends here, without the warning below.
    if (!device.fileExists(path)) return;
    if (device.deleteFile(path))
        runtime().log().info("deleted the old save file " + path);
    else
        runtime().log().warn("could not delete the old save file " + path);
}

}  // namespace spin
