/*
 * Puts a file layer in front of SQLite's default one that passes calls on and notes which named
 * files have changed since their last successful sync. The constructor registers a copy of the
 * default layer with four entries replaced. Its open() gives each file the method table below, so
 * that later writes, truncations and syncs come through here and update `unsynced_` and `syncs_`
 * of the owner. The destructor makes the earlier layer the default again.
 */
#include "SyncTrackingVfs.hpp"

#include <sqlite3.h>

#include <cassert>

namespace spin::test {

namespace {

// `pAppData` of the copy holds the owner, so calls are passed on with `real_`, whose own
// `pAppData` is untouched.
SyncTrackingVfs* ownerOf(sqlite3_vfs* vfs) { return static_cast<SyncTrackingVfs*>(vfs->pAppData); }

}  // namespace

// The tracked file comes first; the default layer's own file follows it in the same block.
struct SyncTrackingFile {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file, and of() casts
    // that pointer straight back.
    sqlite3_file base;
    SyncTrackingVfs* owner;
    std::string* name;  // null for temporary files, which are never synced on purpose

    // The default layer's file starts right behind this struct: with three 8-byte pointers, at
    // byte 24 of the block that SQLite allocates from `szOsFile`.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    static SyncTrackingFile* of(sqlite3_file* f) { return reinterpret_cast<SyncTrackingFile*>(f); }
    static sqlite3_file* realOf(sqlite3_file* f) { return of(f)->real(); }

    // Called whatever the write or truncation returned, since a failed one may still have changed
    // part of the file.
    void written() {
        if (name) owner->unsynced_.insert(*name);
    }

    // Frees the name that open() made, as SQLite runs no destructor on this block. The name stays
    // in `unsynced_`: closing a file does not sync it.
    static int close(sqlite3_file* f) {
        SyncTrackingFile* t = of(f);
        int rc = t->real()->pMethods ? t->real()->pMethods->xClose(t->real()) : SQLITE_OK;
        delete t->name;
        t->name = nullptr;
        return rc;
    }
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
    }
    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        int rc = realOf(f)->pMethods->xWrite(realOf(f), buf, n, at);
        of(f)->written();
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
        of(f)->written();
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) {
        int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
        SyncTrackingFile* t = of(f);
        // A failed sync leaves the file listed. Two writes and one good sync list the name once,
        // then remove it, and add 1 to `syncs_`; syncs of temporary files are counted too.
        if (rc == SQLITE_OK) {
            ++t->owner->syncs_;
            if (t->name) t->owner->unsynced_.erase(*t->name);
        }
        return rc;
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
    static int unlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    }
    // SQLite writes to the mapped memory directly, so changes to the shared memory never reach
    // written().
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return realOf(f)->pMethods->xUnfetch(realOf(f), at, p);
    }

    // Version 3 promises SQLite the shared memory and fetch entries as well. The order is that of
    // the fields of sqlite3_io_methods.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        close,
        read,
        write,
        truncate,
        sync,
        fileSize,
        lock,
        unlock,
        checkReservedLock,
        fileControl,
        sectorSize,
        deviceCharacteristics,
        shmMap,
        shmLock,
        shmBarrier,
        shmUnmap,
        fetch,
        unfetch,
    };

    // SQLite hands over raw memory, so each field is set here. When the default layer leaves its
    // methods null, SQLite will not call close(), and the name has to be freed before returning.
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        SyncTrackingVfs* o = ownerOf(vfs);
        SyncTrackingFile* t = of(f);
        t->owner = o;
        t->name = name ? new std::string(name) : nullptr;
        int rc = o->real_->xOpen(o->real_, name, t->real(), flags, outFlags);
        // SQLite closes a file whose methods are set even when the open failed.
        t->base.pMethods = t->real()->pMethods ? &kMethods : nullptr;
        if (!t->base.pMethods) {
            delete t->name;
            t->name = nullptr;
        }
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        SyncTrackingVfs* o = ownerOf(vfs);
        // The name is dropped before the deletion is tried, whatever comes of it.
        o->unsynced_.erase(name);
        return o->real_->xDelete(o->real_, name, syncDir);
    }
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        return ownerOf(vfs)->real_->xAccess(ownerOf(vfs)->real_, name, flags, out);
    }
    static int fullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
        return ownerOf(vfs)->real_->xFullPathname(ownerOf(vfs)->real_, name, n, out);
    }
};

SyncTrackingVfs::SyncTrackingVfs() {
    // Looked up before the registration below, after which the default would be this layer itself.
    real_ = sqlite3_vfs_find(nullptr);
    assert(real_ && real_->iVersion >= 3 && "the default SQLite file layer is a version 3 one");
    vfs_ = new sqlite3_vfs(*real_);
    vfs_->zName = "spin-sync-tracking";
    // Room for both file structs in one block; real() relies on it.
    vfs_->szOsFile = static_cast<int>(sizeof(SyncTrackingFile)) + real_->szOsFile;
    vfs_->pAppData = this;
    vfs_->pNext = nullptr;
    vfs_->xOpen = SyncTrackingFile::open;
    vfs_->xDelete = SyncTrackingFile::remove;
    vfs_->xAccess = SyncTrackingFile::access;
    vfs_->xFullPathname = SyncTrackingFile::fullPathname;
    sqlite3_vfs_register(vfs_, 1);
}

// Connections opened through this layer must be closed by now, as they still point to `vfs_` and
// its owner. Layers stacked on each other have to go in reverse order, because the later one
// passes its calls to the earlier.
SyncTrackingVfs::~SyncTrackingVfs() {
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(real_, 1);
    delete vfs_;
}

}  // namespace spin::test
