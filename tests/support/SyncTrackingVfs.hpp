#pragma once
// A SQLite file layer for tests that remembers, per file, whether bytes were written since
// that file's last sync. Those bytes are what a power cut may take; a durable store has none
// of them after a flush. While one exists it is SQLite's default (see WrappedVfs.hpp).
#include <set>
#include <string>

#include "WrappedVfs.hpp"

namespace spin::test {

class SyncTrackingVfs final : public WrappedVfs {
public:
    SyncTrackingVfs() : WrappedVfs("spin-sync-tracking") {}

    // Files written to after their last sync, by full path. A deleted file leaves the set.
    const std::set<std::string>& unsynced() const { return unsynced_; }
    int syncs() const { return syncs_; }

private:
    // Temporary files are never synced on purpose, so they do not count.
    void written(const std::string& file) override {
        if (!file.empty()) unsynced_.insert(file);
    }
    void synced(const std::string& file) override {
        ++syncs_;
        unsynced_.erase(file);
    }
    void deleted(const std::string& file) override { unsynced_.erase(file); }

    std::set<std::string> unsynced_;
    int syncs_ = 0;
};

}  // namespace spin::test
