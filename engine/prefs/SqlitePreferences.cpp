#include "engine/prefs/SqlitePreferences.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace spin {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that some other program's database at our path is moved aside
// instead of being written into. 'SPIN'.
constexpr int64_t kApplicationId = 0x5350494E;
constexpr int64_t kSchemaVersion = 1;

// The write probe's key. The probe is rolled back, so any key would do; no game key looks
// like this one.
constexpr std::string_view kProbeKey = "\x01spinshot write probe";

// An open waits a while for another connection (a store being created at that moment); a
// frame commit hardly at all, as a failed one is simply tried again later.
constexpr int kOpenBusyMs = 2000;
constexpr int kCommitBusyMs = 100;
constexpr int kSwitchRetryMs = 5;

// Ways to open the file, tried in turn until one reads it: read-write (SQLite falls back to
// read-only by itself when the file's modes say so), read-only (reads the log too, but must
// be able to make the log's shared-memory index), and immutable (needs nothing but read
// access to the main file, and so misses anything still in the log).
enum Rung { kReadWrite, kReadOnly, kImmutable, kRungs };

// Codes that say "not now" rather than "this file is broken".
bool isTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// The only codes that prove a file broken. Failing to open, permissions, a read-only file
// and I/O errors prove nothing about the file itself.
bool provesDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// What is wrong with the disk under a failed call, or "" when the failure is not the disk's.
// A full disk (no room for a page of the log, its index or a journal) and an I/O error say
// nothing about the file, however often they repeat.
std::string diskTrouble(int rc, int sysErrno) {
    if ((rc & 0xff) == SQLITE_FULL || rc == SQLITE_IOERR_SHMSIZE || sysErrno == ENOSPC || sysErrno == EDQUOT)
        return "the disk is full";
    if ((rc & 0xff) == SQLITE_IOERR)
        return std::string("the disk fails: ") + (sysErrno ? std::strerror(sysErrno) : sqlite3_errstr(rc));
    return "";
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string inQuotes(std::string_view key) {
    std::string s;
    s.reserve(key.size() + 2);
    s += '"';
    s += key;
    s += '"';
    return s;
}

// A value as a log line shows it: a number, or a text in quotes (cut short when long).
std::string shown(const std::variant<int32_t, std::string>& v) {
    if (const auto* n = std::get_if<int32_t>(&v)) return std::to_string(*n);
    const std::string& text = std::get<std::string>(v);
    constexpr size_t kShown = 40;
    return "the text " + (text.size() <= kShown ? inQuotes(text) : inQuotes(text.substr(0, kShown)) + "...");
}

// A path as the path of a file: URI, with the characters that mean something there escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// 0 when this process may write `path`, else why not.
int writeDenied(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::optional<std::variant<int32_t, std::string>> valueOf(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER: {
            const int64_t n = sqlite3_column_int64(st, column);
            if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(n);
            return std::nullopt;
        }
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, column)));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string file, Log& log) : file_(std::move(file)), log_(log) {
    open();
}

SqlitePreferences::~SqlitePreferences() {
    commit();
    syncLog();
    close();
}

// --- reads and writes: memory only ------------------------------------------------------

int32_t SqlitePreferences::readInt(std::string_view key, int32_t fallback) const {
    Value corrected;
    const Value* v = lookUp(key, corrected);
    const auto* n = v ? std::get_if<int32_t>(v) : nullptr;
    return n ? *n : fallback;
}

std::string SqlitePreferences::readText(std::string_view key, std::string_view fallback) const {
    Value corrected;
    const Value* v = lookUp(key, corrected);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

const SqlitePreferences::Value* SqlitePreferences::lookUp(std::string_view key, Value& corrected) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    std::optional<Rules::Correction> c = rules_ ? rules_->correct(key, it->second) : std::nullopt;
    if (!c) return &it->second;
    if (corrected_.find(key) == corrected_.end()) {
        corrected_.emplace(key);
        log_.warn("preferences: " + inQuotes(key) + " holds " + shown(it->second) +
                  ", which the game cannot have written (it holds " + c->holds + "); it reads as " +
                  (c->value ? shown(*c->value) : std::string("absent")));
    }
    if (!c->value) return nullptr;
    corrected = std::move(*c->value);
    return &corrected;
}

void SqlitePreferences::writeInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    markDirty(key);
}

void SqlitePreferences::writeText(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::string(value));
    else
        it->second = std::string(value);
    markDirty(key);
}

bool SqlitePreferences::exists(std::string_view key) const {
    Value corrected;
    return lookUp(key, corrected) != nullptr;
}

void SqlitePreferences::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty(key);
}

void SqlitePreferences::markDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    // What is written now is said again, should it be unsound too.
    if (auto it = corrected_.find(key); it != corrected_.end()) corrected_.erase(it);
}

void SqlitePreferences::forEach(const std::function<void(const Entry&)>& fn) const {
    Entry e;
    for (const auto& [key, value] : values_) {
        e.key = key;
        if (const auto* n = std::get_if<int32_t>(&value)) {
            e.isText = false;
            e.number = *n;
            e.text.clear();
        } else {
            e.isText = true;
            e.number = 0;
            e.text = std::get<std::string>(value);
        }
        fn(e);
    }
}

// --- committing -------------------------------------------------------------------------

void SqlitePreferences::flush() {
    commit();
    syncLog();
}

void SqlitePreferences::commitIfDirty() {
    if (!dirty_.empty()) commit();
}

bool SqlitePreferences::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SqlitePreferences::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool SqlitePreferences::commit(std::string* whyNot) {
    if (!db_) {
        // Read-only or memory only: there is nowhere to write to, and keeping the keys dirty
        // would only make every frame look like a frame with writes.
        dirty_.clear();
        return true;
    }
    if (dirty_.empty()) return true;

    std::string failedKey;
    bool ok = exec("BEGIN IMMEDIATE");
    if (ok) {
        for (const auto& key : dirty_) {
            auto it = values_.find(key);
            sqlite3_stmt* st = it == values_.end() ? erase_ : upsert_;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it != values_.end()) {
                if (const auto* n = std::get_if<int32_t>(&it->second)) {
                    sqlite3_bind_int64(st, 2, *n);
                } else {
                    const auto& s = std::get<std::string>(it->second);
                    sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
            }
            int rc = sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc != SQLITE_DONE) {
                ok = false;
                failedKey = key;
                break;
            }
        }
    }
    std::string error = ok ? std::string() : lastError();
    ok = ok && exec("COMMIT");
    if (!ok && error.empty()) error = lastError();
    if (!ok && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");

    if (!ok && whyNot) {
        *whyNot = error;
        return false;
    }
    if (!ok) {
        // The keys stay dirty and go out with the next commit; the values stay readable.
        if (!failing_) {
            std::string line = "preferences: could not write to " + file_;
            if (!failedKey.empty()) line += " (key " + inQuotes(failedKey) + ")";
            line += ": " + error + "; keeping the changes in memory and retrying";
            log_.error(line);
        }
        failing_ = true;
        return false;
    }
    if (failing_) log_.info("preferences: writing to " + file_ + " works again");
    failing_ = false;
    dirty_.clear();
    // Even a commit whose every value equalled the stored one counts: SQLite skips writing
    // unchanged bytes, so such a commit syncs nothing, not even the commits before it.
    unsynced_ = true;
    return true;
}

bool SqlitePreferences::syncLog() {
    if (!db_ || !unsynced_) return true;
    // An fsync of the log makes every frame written to it durable at once, whichever commit
    // wrote it.
    sqlite3_file* logFile = nullptr;
    int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &logFile);
    // With a rollback journal there is none open between commits, and nothing to sync: each
    // of its commits was synced.
    if (rc == SQLITE_OK && logFile && logFile->pMethods)
        rc = logFile->pMethods->xSync(logFile, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        log_.error("preferences: could not sync " + file_ + ": " + sqlite3_errstr(rc));
        return false;
    }
    unsynced_ = false;
    return true;
}

// --- opening ----------------------------------------------------------------------------

void SqlitePreferences::open() {
    std::error_code ec;
    const fs::path parent = fs::path(file_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    diskTrouble_.clear();

    Finding found = attach();
    if (found.verdict == Verdict::ReadOnly)
        keepReadOnly(std::move(found.why));
    else if (found.verdict == Verdict::Broken)
        replaceBroken(found.why);
}

SqlitePreferences::Finding SqlitePreferences::attach() {
    std::error_code ec;
    const bool existed = fs::exists(file_, ec);
    // A file we may not write, with nothing in its log: read it as it lies. The other ways in
    // would leave a log and an index behind, made with the file's own modes, which then stand
    // in the way of writing once the file is ours again.
    const bool asItLies = existed && writeDenied(file_) != 0 && !fs::exists(file_ + "-wal", ec);
    std::string firstFailure;
    for (int rung = asItLies ? kImmutable : kReadWrite; rung < kRungs; ++rung) {
        int rc = SQLITE_OK;
        std::string why;
        Finding found{Verdict::Unreadable, ""};
        if (connect(rung, rc, why)) found = readThrough(rung, rc, why);
        if (found.verdict == Verdict::NotCreated) {
            close();
            values_.clear();
            // A store is made whole, in WAL mode, or not at all: what the attempt left of a
            // file that was not there holds nothing.
            if (!existed) removeFiles();
            return {Verdict::ReadOnly, file_ + " cannot be created (" + found.why + ")"};
        }
        if (found.verdict == Verdict::Broken && rung == kImmutable) {
            // Read past its log, the main file alone may look damaged halfway through a
            // checkpoint: that proves nothing.
            values_ = salvage();
            return {Verdict::ReadOnly, file_ + " can only be read in part (" + found.why + ")"};
        }
        if (found.verdict != Verdict::Unreadable) return found;
        if (firstFailure.empty()) firstFailure = why;
        close();
        values_.clear();
        // Busy in another program: another way in would only read it half-written.
        if (isTransient(rc))
            return {Verdict::ReadOnly, file_ + " is in use and cannot be read now (" + why + ")"};
    }
    return {Verdict::ReadOnly,
            file_ + (existed ? " cannot be read (" : " cannot be created (") + firstFailure + ")"};
}

bool SqlitePreferences::connect(int rung, int& rc, std::string& why) {
    std::string name = file_;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (rung == kReadWrite)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else
        name = fileUri(file_, rung == kReadOnly ? "mode=ro" : "immutable=1");
    rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kOpenBusyMs);
        return true;
    }
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (int e = db_ ? sqlite3_system_errno(db_) : 0) why += std::string(": ") + std::strerror(e);
    noteDiskTrouble(rc);
    return false;
}

void SqlitePreferences::noteDiskTrouble(int rc) {
    if (diskTrouble_.empty()) diskTrouble_ = diskTrouble(rc, db_ ? sqlite3_system_errno(db_) : 0);
}

int SqlitePreferences::scalar(const char* sql, int64_t* asInt, std::string* asText) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (asInt) *asInt = sqlite3_column_int64(st, 0);
            if (asText) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                *asText = t ? reinterpret_cast<const char*>(t) : "";
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Reads the file through the open connection. Unreadable this way leaves the code and the
// reason in `rc` and `why`, for attach() to try the next way.
SqlitePreferences::Finding SqlitePreferences::readThrough(int rung, int& rc, std::string& why) {
    const Finding unreadable{Verdict::Unreadable, ""};
    auto failed = [&](int code) {
        rc = code;
        why = lastError();
        noteDiskTrouble(code);
        return provesDamage(code) ? Finding{Verdict::Broken, why} : unreadable;
    };
    // Up to the schema check everything only reads: a file that turns out not to be ours
    // is moved aside exactly as it was found. The full integrity check, not the quick one:
    // only it sees keys out of order, which would bring removed keys back.
    for (bool created = false;;) {
        std::string check;
        if ((rc = scalar("PRAGMA integrity_check", nullptr, &check)) != SQLITE_OK) return failed(rc);
        if (check != "ok") return {Verdict::Broken, "integrity check: " + check};

        // One statement, so one snapshot: read one by one, the three could straddle another
        // copy's creation of the store and look like no store at all.
        int64_t tables = 0, appId = 0, version = 0;
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(
            db_,
            "SELECT (SELECT count(*) FROM sqlite_schema), (SELECT * FROM pragma_application_id),"
            " (SELECT * FROM pragma_user_version)",
            -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            tables = sqlite3_column_int64(st, 0);
            appId = sqlite3_column_int64(st, 1);
            version = sqlite3_column_int64(st, 2);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return failed(rc);

        if (tables == 0 && appId == 0 && version == 0 && !created && !sqlite3_db_readonly(db_, "main")) {
            // A new (or empty) file: make it a store, then look again at whatever is there,
            // as another copy may have made it first.
            if ((rc = createSchema(why)) != SQLITE_OK) {
                if (isTransient(rc)) return failed(rc);
                const std::string disk = diskTrouble(rc, sqlite3_system_errno(db_));
                return {Verdict::NotCreated, disk.empty() ? why : disk};
            }
            created = true;
            continue;
        }
        if (tables == 0 && appId == 0 && version == 0) return checkWrites(rung);  // empty, read-only
        if (appId != kApplicationId) return {Verdict::Broken, "a database of some other program"};
        if (version > kSchemaVersion) {
            readRows("SELECT key, value FROM prefs", values_, true);
            return {Verdict::ReadOnly, file_ + " was written by a newer version of the game (store version " +
                                           std::to_string(version) + ", this one knows " +
                                           std::to_string(kSchemaVersion) + ")"};
        }
        if (version != kSchemaVersion)
            return {Verdict::Broken, "unknown store version " + std::to_string(version)};
        break;
    }

    values_.clear();
    rc = readRows("SELECT key, value FROM prefs", values_, true);
    if (rc == SQLITE_ERROR) return {Verdict::Broken, "wrong table layout: " + lastError()};
    if (rc != SQLITE_DONE) return failed(rc);
    return checkWrites(rung);
}

int SqlitePreferences::createSchema(std::string& why) {
    // In WAL mode from the first transaction. Made with a rollback journal, the store would
    // switch later, at a start that may find no room on the disk for the log.
    // Another copy making the store at this moment may hold the lock the switch needs, and
    // SQLite does not wait for it here (this connection holds a lock that copy waits for):
    // the switch is tried again until that copy is done.
    std::string mode;
    int rc = SQLITE_OK;
    for (int waited = 0; (rc = scalar("PRAGMA journal_mode=WAL", nullptr, &mode)) != SQLITE_OK &&
                         (rc & 0xff) == SQLITE_BUSY && waited < kOpenBusyMs;
         waited += kSwitchRetryMs)
        sqlite3_sleep(kSwitchRetryMs);
    if (rc == SQLITE_OK && mode != "wal") {
        why = "its file system cannot keep a write-ahead log";
        return SQLITE_CANTOPEN;
    }
    // The value column has no declared type, so integers and texts are stored as given and
    // a text "12" stays a text. Inside one write transaction, so that of two copies creating
    // the store at once the second finds it made instead of failing on it.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        why = lastError();
        return rc;
    }
    int64_t tables = -1;
    rc = scalar("SELECT count(*) FROM sqlite_schema", &tables, nullptr);
    if (rc == SQLITE_OK && tables == 0) {
        const std::string create = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                   "; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                                   " WITHOUT ROWID;";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = lastError();
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return rc;
}

// The store has been read; may it be written? A read-write connection tries every kind of
// write inside a transaction that is rolled back, so that a store refusing writes shows now
// and not as one failed commit after another for the whole run.
SqlitePreferences::Finding SqlitePreferences::checkWrites(int rung) {
    int rc = SQLITE_READONLY;
    std::string why = "SQLite opens it read-only";
    if (!sqlite3_db_readonly(db_, "main")) {
        // A store of a former version may still have a rollback journal. While another
        // connection has the file open, or the disk has no room for the log, the switch may
        // fail; the store then commits with that journal, which syncs every commit, until the
        // next start. The probe finds out whether either way has room to write.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        if (!prepareStatements(why)) return {Verdict::Broken, why};
        int sysErrno = 0;
        rc = probeWrites(why, sysErrno);
        // A busy store may work again in a moment; its commits retry.
        if (rc == SQLITE_OK || isTransient(rc)) {
            sqlite3_busy_timeout(db_, kCommitBusyMs);
            return {Verdict::Usable, ""};
        }
        // No room on the disk (or a failing disk) is no fault of the file: this run only
        // reads it, as for a read-only folder.
        if (const std::string disk = diskTrouble(rc, sysErrno); !disk.empty())
            return {Verdict::ReadOnly, file_ + " cannot be written (" + disk + ")"};
    }
    std::string denied = notOursToWrite();
    if (!denied.empty()) return {Verdict::ReadOnly, file_ + " cannot be written (" + denied + ")"};
    // Nothing outside the file forbids writing, so the refusal is the file's own. Only a
    // read-write connection proves it; another way in may just have missed the way out (a
    // full disk that stopped it, say).
    if (rung == kReadWrite) return {Verdict::Broken, "it refuses writes: " + why};
    return {Verdict::ReadOnly,
            file_ + " cannot be written (" + (diskTrouble_.empty() ? why : diskTrouble_) + ")"};
}

int SqlitePreferences::probeWrites(std::string& why, int& sysErrno) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // An insert, an update of that row and its delete: a trigger may refuse any one of them.
    for (int step = 0; rc == SQLITE_OK && step < 3; ++step) {
        sqlite3_stmt* st = step < 2 ? upsert_ : erase_;
        sqlite3_bind_text(st, 1, kProbeKey.data(), static_cast<int>(kProbeKey.size()), SQLITE_STATIC);
        if (step < 2) sqlite3_bind_int64(st, 2, step);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        } else {
            why = lastError();
            sysErrno = sqlite3_system_errno(db_);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (rc != SQLITE_OK && why.empty()) {
        why = lastError();
        sysErrno = sqlite3_system_errno(db_);
    }
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return rc;
}

// Why this process may not write the store's files, or "" when nothing outside the file
// stands in the way.
std::string SqlitePreferences::notOursToWrite() const {
    std::error_code ec;
    if (int e = writeDenied(file_)) return std::strerror(e);
    for (const char* log : {"-wal", "-shm"}) {
        const std::string path = file_ + log;
        if (fs::exists(path, ec))
            if (int e = writeDenied(path)) return path + ": " + std::strerror(e);
    }
    std::string folder = fs::path(file_).parent_path().string();
    if (folder.empty()) folder = ".";
    if (int e = writeDenied(folder)) return "its folder " + folder + ": " + std::strerror(e);
    return "";
}

bool SqlitePreferences::prepareStatements(std::string& whyNot) {
    const char* upsert =
        "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    const char* erase = "DELETE FROM prefs WHERE key = ?1";
    if (sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, erase, -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) != SQLITE_OK) {
        whyNot = "wrong table layout: " + lastError();
        return false;
    }
    return true;
}

int SqlitePreferences::readRows(const char* sql, Rows& into, bool warnOddRows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        if (auto value = valueOf(st, 1)) {
            into.emplace(std::move(key), std::move(*value));
        } else if (warnOddRows) {
            // One odd row is no reason to throw the whole store away: the key reads as absent
            // and its next write replaces the row.
            log_.warn("preferences: key " + inQuotes(key) + " in " + file_ +
                      " holds a value that is neither a 32-bit integer nor a text; ignoring it");
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Every row that still reads: in key order up to the first damage, then backwards from the
// end up to the last. Where a key is there twice, its first copy wins.
SqlitePreferences::Rows SqlitePreferences::salvage() {
    Rows rows;
    if (!db_) return rows;
    readRows("SELECT key, value FROM prefs", rows, false);
    readRows("SELECT key, value FROM prefs ORDER BY key DESC", rows, false);
    return rows;
}

void SqlitePreferences::keepReadOnly(std::string why) {
    close();
    problem_ = std::move(why);
    log_.error("preferences: progress will not be saved this run: " + problem_);
}

void SqlitePreferences::replaceBroken(const std::string& why) {
    Rows rows = salvage();
    close();
    std::string aside, error;
    const std::string unusable = file_ + " is not a usable preference store (" + why + ")";
    if (!moveAside(aside, error)) {
        values_ = std::move(rows);
        keepReadOnly(unusable + " and cannot be moved aside (" + error + ")");
        return;
    }
    const std::string moved = unusable + "; moved it to " + aside;
    const size_t kept = rows.size();
    Finding fresh = attach();
    values_ = std::move(rows);
    std::string failure = fresh.why;
    if (fresh.verdict == Verdict::Usable) {
        for (const auto& [key, value] : values_) dirty_.insert(key);
        if (commit(&failure)) {
            syncLog();
            log_.error("preferences: " + moved + " and started a fresh store; " + std::to_string(kept) +
                       " of its rows still read and are kept");
            return;
        }
    }
    // Without a fresh store holding its rows, the broken one goes back in its place: aside,
    // they would be in a file that no later start reads.
    dirty_.clear();
    close();
    removeFiles();
    std::error_code back, ec;
    fs::rename(aside, file_, back);
    if (!back && fs::exists(aside + "-wal", ec)) fs::rename(aside + "-wal", file_ + "-wal", ec);
    keepReadOnly(back ? moved + ", and no fresh store can be made: " + failure
                      : unusable + ", and no fresh store can be made in its place (" + failure + ")");
}

void SqlitePreferences::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    unsynced_ = false;
}

void SqlitePreferences::removeFiles() {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file_ + suffix, ec);
}

bool SqlitePreferences::moveAside(std::string& aside, std::string& error) {
    std::error_code ec;
    const std::string base = file_ + ".corrupt-" + utcStamp();
    aside = base;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The log belongs to the broken file: replayed into a fresh one it would bring the
    // damage back. The shared-memory index is rebuilt from the log, so it can go.
    if (fs::exists(file_ + "-wal", ec)) fs::rename(file_ + "-wal", aside + "-wal", ec);
    fs::remove(file_ + "-shm", ec);
    return true;
}

}  // namespace spin
