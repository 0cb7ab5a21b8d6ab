#include "engine/prefs/SqlitePreferences.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace spin {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that some other program's database at our path is moved aside
// instead of being written into. 'SPIN'.
constexpr int64_t kApplicationId = 0x5350494E;
constexpr int64_t kSchemaVersion = 1;

// Codes that say "not now" rather than "this file is broken": a store busy in another
// process or a full disk must never be renamed away.
bool isTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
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

}  // namespace

SqlitePreferences::SqlitePreferences(std::string file, Log& log) : file_(std::move(file)), log_(log) {
    open();
}

SqlitePreferences::~SqlitePreferences() {
    commit(Sync::Full);
    close();
}

// --- reads and writes: memory only ------------------------------------------------------

int32_t SqlitePreferences::readInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* n = std::get_if<int32_t>(&it->second);
    return n ? *n : fallback;
}

std::string SqlitePreferences::readText(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string(fallback);
}

void SqlitePreferences::writeInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
    markDirty(key);
}

void SqlitePreferences::writeText(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::string(value));
    else it->second = std::string(value);
    markDirty(key);
}

bool SqlitePreferences::exists(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqlitePreferences::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty(key);
}

void SqlitePreferences::markDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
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

void SqlitePreferences::flush() { commit(Sync::Full); }

void SqlitePreferences::commitIfDirty() {
    if (!dirty_.empty()) commit(Sync::Normal);
}

bool SqlitePreferences::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SqlitePreferences::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool SqlitePreferences::commit(Sync sync) {
    if (!db_) {
        // Memory only: there is nowhere to write to, and keeping the keys dirty would only
        // make every frame look like a frame with writes.
        dirty_.clear();
        return true;
    }
    if (dirty_.empty()) {
        if (sync == Sync::Full && unsynced_) {
            // Earlier commits went out without an fsync. In WAL mode with synchronous=NORMAL
            // a checkpoint syncs the log before copying it into the database.
            int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                log_.error("preferences: could not sync " + file_ + ": " + lastError());
                return false;
            }
            unsynced_ = false;
        }
        return true;
    }

    std::string failedKey;
    bool ok = true;
    if (sync == Sync::Full) ok = exec("PRAGMA synchronous=FULL");
    ok = ok && exec("BEGIN IMMEDIATE");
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
    if (sync == Sync::Full) exec("PRAGMA synchronous=NORMAL");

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
    unsynced_ = sync == Sync::Normal;
    return true;
}

// --- opening ----------------------------------------------------------------------------

void SqlitePreferences::open() {
    std::error_code ec;
    fs::path parent = fs::path(file_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string why;
    const Opened opened = tryOpen(why);
    if (opened == Opened::Ok) return;

    if (!fs::exists(file_, ec)) {
        log_.error("preferences: cannot create " + file_ + " (" + why +
                   "); keeping preferences in memory only for this run");
        return;
    }
    if (opened == Opened::Unavailable) {
        log_.error("preferences: cannot use " + file_ + " now (" + why +
                   "); keeping preferences in memory only for this run, the file is left as it is");
        return;
    }
    std::string aside;
    if (!moveAside(aside)) {
        log_.error("preferences: " + file_ + " is not a usable preference store (" + why +
                   ") and cannot be moved aside; keeping preferences in memory only for this run");
        return;
    }
    log_.error("preferences: " + file_ + " is not a usable preference store (" + why + "); moved it to " +
               aside + " and started a fresh store");
    std::string why2;
    if (tryOpen(why2) != Opened::Ok) {
        log_.error("preferences: cannot create a fresh store at " + file_ + " (" + why2 +
                   "); keeping preferences in memory only for this run");
    }
}

SqlitePreferences::Opened SqlitePreferences::tryOpen(std::string& whyNot) {
    auto fail = [&](int rc, std::string why) {
        whyNot = std::move(why);
        close();
        values_.clear();
        return isTransient(rc) ? Opened::Unavailable : Opened::Broken;
    };

    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    // Short: a commit runs inside a frame, and a failed one is simply retried later.
    sqlite3_busy_timeout(db_, 100);

    // One-row pragmas and counts. Everything up to the schema check only reads: a file that
    // turns out not to be ours is moved aside exactly as it was found.
    auto scalar = [&](const char* sql, int64_t* asInt, std::string* asText) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(st);
            if (r == SQLITE_ROW) {
                if (asInt) *asInt = sqlite3_column_int64(st, 0);
                if (asText) {
                    const unsigned char* t = sqlite3_column_text(st, 0);
                    *asText = t ? reinterpret_cast<const char*>(t) : "";
                }
                r = SQLITE_OK;
            } else if (r == SQLITE_DONE) {
                r = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return r;
    };

    std::string check;
    if ((rc = scalar("PRAGMA quick_check", nullptr, &check)) != SQLITE_OK) return fail(rc, lastError());
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);

    int64_t tables = 0, appId = 0, version = 0;
    if ((rc = scalar("SELECT count(*) FROM sqlite_schema", &tables, nullptr)) != SQLITE_OK ||
        (rc = scalar("PRAGMA application_id", &appId, nullptr)) != SQLITE_OK ||
        (rc = scalar("PRAGMA user_version", &version, nullptr)) != SQLITE_OK)
        return fail(rc, lastError());

    if (tables == 0 && appId == 0 && version == 0) {
        // A new (or empty) file. The value column has no declared type, so integers and
        // texts are stored as given and a text "12" stays a text.
        const std::string create = "BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                   "; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                                   " WITHOUT ROWID; COMMIT;";
        if (!exec(create.c_str())) return fail(sqlite3_extended_errcode(db_), lastError());
    } else if (appId != kApplicationId) {
        return fail(SQLITE_ERROR, "a database of some other program");
    } else if (version != kSchemaVersion) {
        return fail(SQLITE_ERROR, "unknown schema version " + std::to_string(version));
    }

    if (!prepareStatements(whyNot) || !loadAll(whyNot)) {
        std::string why = whyNot;
        return fail(sqlite3_extended_errcode(db_), why);
    }

    std::string mode;
    if ((rc = scalar("PRAGMA journal_mode=WAL", nullptr, &mode)) != SQLITE_OK) return fail(rc, lastError());
    if (mode != "wal") return fail(SQLITE_ERROR, "cannot switch to WAL mode (got " + mode + ")");
    if (!exec("PRAGMA synchronous=NORMAL")) return fail(sqlite3_extended_errcode(db_), lastError());
    return Opened::Ok;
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

bool SqlitePreferences::loadAll(std::string& whyNot) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        whyNot = "wrong table layout: " + lastError();
        return false;
    }
    values_.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                int64_t n = sqlite3_column_int64(st, 1);
                if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
                    values_.emplace(std::move(key), static_cast<int32_t>(n));
                    continue;
                }
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                values_.emplace(std::move(key),
                                std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 1))));
                continue;
            }
            default:
                break;
        }
        // One odd row is no reason to throw the whole store away: the key reads as absent
        // and its next write replaces the row.
        log_.warn("preferences: key " + inQuotes(key) + " in " + file_ +
                  " holds a value that is neither a 32-bit integer nor a text; ignoring it");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        whyNot = lastError();
        return false;
    }
    return true;
}

void SqlitePreferences::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferences::moveAside(std::string& aside) {
    std::error_code ec;
    const std::string base = file_ + ".corrupt-" + utcStamp();
    aside = base;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) return false;
    // The log belongs to the broken file: replayed into a fresh one it would bring the
    // damage back. The shared-memory index is rebuilt from the log, so it can go.
    if (fs::exists(file_ + "-wal", ec)) fs::rename(file_ + "-wal", aside + "-wal", ec);
    fs::remove(file_ + "-shm", ec);
    return true;
}

}  // namespace spin
