#pragma once
// A SQLite file layer for tests: it hands every call to the default one, and lets a subclass
// watch the calls that change files, or refuse the ones that would make a file grow, as a
// full disk would.
//
// While one exists it is SQLite's default, so a store opened meanwhile goes through it.
// One at a time; not thread-safe.
#include <cstdint>
#include <string>

struct sqlite3_vfs;

namespace spin::test {

class WrappedVfs {
public:
    virtual ~WrappedVfs();
    WrappedVfs(const WrappedVfs&) = delete;
    WrappedVfs& operator=(const WrappedVfs&) = delete;

protected:
    explicit WrappedVfs(const char* name);

    // Files are named by their full path; temporary files have the empty name.
    //
    // May `file` grow to `end` bytes (a write, a truncate, a new page of a shared-memory
    // index, "FILE-shm")? A refusal fails the call as the disk being full would.
    virtual bool mayGrow(const std::string& file, std::int64_t end) { return (void)file, (void)end, true; }
    virtual void written(const std::string& file) { (void)file; }
    virtual void synced(const std::string& file) { (void)file; }
    virtual void deleted(const std::string& file) { (void)file; }

private:
    friend struct WrappedFile;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    bool refused_ = false;  // the last failure was a refusal of ours: errno is ENOSPC
};

}  // namespace spin::test
