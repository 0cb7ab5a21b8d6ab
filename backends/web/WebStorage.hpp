#pragma once
// The data folder on the browser's persistent storage (IndexedDB). The folder lives in
// memory while the game runs: open() fills it from the storage before the game starts, and
// every write into it (a commit of the preference store, a line of the event log, the
// embedded board) is copied back at the end of the frame it happened in, one copy at a time.
// A page closed while a copy is under way loses at most that frame's writes.
#include <functional>
#include <string>

namespace spin {

class WebStorage {
public:
    // Mounts the storage at `folder` and calls `ready` once its files are in (also when the
    // storage could not be read: the game then starts afresh, and says why in the console).
    static void open(const std::string& folder, std::function<void()> ready);
    // Starts copying the folder back to the storage when something was written since the
    // last copy and no copy is under way. Cheap otherwise; call once a frame.
    static void syncIfWritten();
    // Copies still waiting or under way.
    static bool syncPending();
};

}  // namespace spin
