/*
 * Lets a subclass watch and limit SQLite's file access without writing a file layer of its own.
 * The constructor puts a copy of the default layer in front of it, and open() gives each file a
 * method table that forwards to the real file behind it. On the way the owner's hooks are called:
 * mayGrow() before a write, a truncation or an extension of shared memory, and written(), synced()
 * and deleted() after the real call. A refusal also sets `refused_`, which lastError() reads and
 * clears.
 */
#include "WrappedVfs.hpp"

#include <sqlite3.h>

#include <cassert>
#include <cerrno>

namespace spin::test {

namespace {

WrappedVfs* ownerOf(sqlite3_vfs* vfs) { return static_cast<WrappedVfs*>(vfs->pAppData); }

}  // namespace

// The wrapped file comes first; the default layer's own file follows it in the same block.
struct WrappedFile {
    // First member by need: SQLite's sqlite3_file pointer and the WrappedFile pointer are the same
    // address, which of() relies on.
    sqlite3_file base;
    WrappedVfs* owner;
    // A raw pointer because SQLite allocates and frees the block without constructors. From open()
    // to close() it is not null, so the methods may dereference it.
    std::string* name;  // empty for temporary files

    // Valid only because the constructor adds the size of this struct to the default layer's
    // `szOsFile`.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    static WrappedFile* of(sqlite3_file* f) { return reinterpret_cast<WrappedFile*>(f); }
    static sqlite3_file* realOf(sqlite3_file* f) { return of(f)->real(); }

    // What a full disk answers: the call fails and errno says why.
    bool refuses(const std::string& file, sqlite3_int64 end) {
        // `end` is the size the file must reach, not the number of bytes added: 4096 bytes written
        // at 8192 ask for 12288.
        if (owner->mayGrow(file, end)) return false;
        owner->refused_ = true;
        errno = ENOSPC;
        return true;
    }

    static int close(sqlite3_file* f) {
        WrappedFile* t = of(f);
        int rc = t->real()->pMethods ? t->real()->pMethods->xClose(t->real()) : SQLITE_OK;
        delete t->name;
        t->name = nullptr;
        return rc;
    }
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
    }
    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        WrappedFile* t = of(f);
        // Refused before the real write, so the file keeps its old content and written() is not
        // called.
        if (t->refuses(*t->name, at + n)) return SQLITE_FULL;
        int rc = t->real()->pMethods->xWrite(t->real(), buf, n, at);
        // Reported even when the real write failed, since part of it may have reached the file.
        t->owner->written(*t->name);
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        WrappedFile* t = of(f);
        // A truncation can also lengthen a file, so it is asked about as well; a mayGrow() must
        // let a shrinking one pass if space is to be freed.
        if (t->refuses(*t->name, size)) return SQLITE_FULL;
        int rc = t->real()->pMethods->xTruncate(t->real(), size);
        t->owner->written(*t->name);
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) {
        WrappedFile* t = of(f);
        int rc = t->real()->pMethods->xSync(t->real(), flags);
        // Only a successful sync is reported. For a temporary file the hook gets an empty name.
        if (rc == SQLITE_OK) t->owner->synced(*t->name);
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
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        WrappedFile* t = of(f);
        // Regions count from 0, so region 1 of 32768 bytes needs a file of 65536. The file asked
        // about is the "-shm" one beside the database, not the database that `f` stands for.
        // Without `extend` nothing grows and nobody is asked.
        if (extend && t->refuses(*t->name + "-shm", sqlite3_int64{region + 1} * size))
            return SQLITE_IOERR_SHMSIZE;
        return t->real()->pMethods->xShmMap(t->real(), region, size, extend, out);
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

    // SQLite calls these by position, so the order must follow sqlite3_io_methods; the 3 says that
    // the entries up to unfetch are present.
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

    // Asks no hook, so even a full disk lets a new, empty file be made; the first write to it is
    // what gets refused.
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        WrappedVfs* o = ownerOf(vfs);
        WrappedFile* t = of(f);
        t->owner = o;
        t->name = new std::string(name ? name : "");
        int rc = o->real_->xOpen(o->real_, name, t->real(), flags, outFlags);
        // SQLite closes a file whose methods are set even when the open failed.
        t->base.pMethods = t->real()->pMethods ? &kMethods : nullptr;
        // With null methods SQLite never calls close(), so the name is freed here.
        if (!t->base.pMethods) {
            delete t->name;
            t->name = nullptr;
        }
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        WrappedVfs* o = ownerOf(vfs);
        int rc = o->real_->xDelete(o->real_, name, syncDir);
        // Called after the real deletion and whatever its result, so a subclass cannot tell from
        // it that the file is gone.
        o->deleted(name);
        return rc;
    }
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        return ownerOf(vfs)->real_->xAccess(ownerOf(vfs)->real_, name, flags, out);
    }
    static int fullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
        return ownerOf(vfs)->real_->xFullPathname(ownerOf(vfs)->real_, name, n, out);
    }
    static int lastError(sqlite3_vfs* vfs, int n, char* out) {
        WrappedVfs* o = ownerOf(vfs);
        // The default layer knows nothing of a refusal made here, so ENOSPC is answered in its
        // place, once. The flag belongs to the whole layer, not to one file.
        if (o->refused_) {
            o->refused_ = false;
            return ENOSPC;
        }
        return o->real_->xGetLastError(o->real_, n, out);
    }
};

// Registers the layer while the subclass is not yet constructed, so no database may be opened
// until that is done. `name` is kept as a pointer and must outlive the layer, as a string literal
// does.
WrappedVfs::WrappedVfs(const char* name) {
    real_ = sqlite3_vfs_find(nullptr);
    assert(real_ && real_->iVersion >= 3 && "the default SQLite file layer is a version 3 one");
    vfs_ = new sqlite3_vfs(*real_);
    vfs_->zName = name;
    // SQLite allocates this much per file: the wrapper, then the default layer's own struct.
    vfs_->szOsFile = static_cast<int>(sizeof(WrappedFile)) + real_->szOsFile;
    vfs_->pAppData = this;
    vfs_->pNext = nullptr;
    vfs_->xOpen = WrappedFile::open;
    vfs_->xDelete = WrappedFile::remove;
    vfs_->xAccess = WrappedFile::access;
    vfs_->xFullPathname = WrappedFile::fullPathname;
    vfs_->xGetLastError = WrappedFile::lastError;
    sqlite3_vfs_register(vfs_, 1);
}

// Runs after the subclass's members are gone, so every connection through this layer must be
// closed before. Wrapped layers that are stacked must be destroyed last one first, or a later one
// would be left with a dangling `real_`.
WrappedVfs::~WrappedVfs() {
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(real_, 1);
    delete vfs_;
}

}  // namespace spin::test
