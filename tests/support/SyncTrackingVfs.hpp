#pragma once
// A SQLite file layer for tests: it hands every call to the default one and remembers, per
// file, whether bytes were written since that file's last sync. Those bytes are what a power
// cut may take; a durable store has none of them after a flush.
//
// While one exists it is SQLite's default, so a store opened meanwhile goes through it.
// One at a time; not thread-safe.
#include <set>
#include <string>

struct sqlite3_vfs;

namespace spin::test {

class SyncTrackingVfs {
public:
    SyncTrackingVfs();
    ~SyncTrackingVfs();
    SyncTrackingVfs(const SyncTrackingVfs&) = delete;
    SyncTrackingVfs& operator=(const SyncTrackingVfs&) = delete;

    // Files written to after their last sync, by full path. A deleted file leaves the set.
    const std::set<std::string>& unsynced() const { return unsynced_; }
    int syncs() const { return syncs_; }

private:
    friend struct SyncTrackingFile;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    std::set<std::string> unsynced_;
    int syncs_ = 0;
};

}  // namespace spin::test
