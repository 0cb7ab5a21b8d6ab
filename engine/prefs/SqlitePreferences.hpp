#pragma once
// The preference store kept in one SQLite file.
//
// Reads are served from an in-memory copy of every key and never touch the file. A write
// updates that copy at once and marks the key dirty; dirty keys are written to the file in
// one transaction by commitIfDirty() (the engine calls it at the end of every frame that
// wrote, and the destructor calls it) or by flush().
//
//   call             what reaches the file                 survives
//   write*/remove    nothing yet                           -
//   commitIfDirty()  dirty keys, committed without fsync   a crash of the process
//   flush()          dirty keys, committed with fsync      a crash of the machine too
//   ~destructor      as flush()                            both
//
// The file runs in WAL mode: a commit appends to the log instead of rewriting pages, and the
// fsync can be skipped per commit without risking a torn file (a power cut loses at most the
// unsynced tail of the log, never the consistency of the database).
//
// Bad storage never throws out of here and never loses what the game has written this run:
// a file that is no usable store is renamed to FILE.corrupt-<UTC time> and replaced by a
// fresh one; if no file can be opened at all, the store carries on in memory only. Either
// case is logged once. A commit that fails keeps its keys dirty and is tried again on the
// next commit.
//
// Not thread-safe: the game uses it from the main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace spin {

class SqlitePreferences final : public Preferences {
public:
    // Opens (or creates, with its parent folders) the store at `file`. `log` must outlive the
    // store.
    SqlitePreferences(std::string file, Log& log);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    using Preferences::readInt;
    using Preferences::readText;
    int32_t readInt(std::string_view key, int32_t fallback) const override;
    void writeInt(std::string_view key, int32_t value) override;
    std::string readText(std::string_view key, std::string_view fallback) const override;
    void writeText(std::string_view key, std::string_view value) override;
    bool exists(std::string_view key) const override;
    void remove(std::string_view key) override;
    void flush() override;
    void forEach(const std::function<void(const Entry&)>& fn) const override;

    // Commits the writes made since the last commit, if any. Cheap when nothing is dirty.
    void commitIfDirty();
    bool dirty() const { return !dirty_.empty(); }

    // False when the store fell back to memory only: nothing will reach a file this run.
    bool persistent() const { return db_ != nullptr; }
    const std::string& file() const { return file_; }

private:
    using Value = std::variant<int32_t, std::string>;

    enum class Sync { Normal, Full };
    // Broken: the file is no usable store and may be moved aside. Unavailable: it may be
    // fine but cannot be used now (busy in another process, disk full) and must be left be.
    enum class Opened { Ok, Broken, Unavailable };

    void open();
    // Opens file_, checks that it is a store of ours and loads it; on failure closes it
    // again and gives the reason.
    Opened tryOpen(std::string& whyNot);
    bool prepareStatements(std::string& whyNot);
    bool loadAll(std::string& whyNot);
    void close();
    bool moveAside(std::string& aside);

    bool commit(Sync sync);
    bool exec(const char* sql);
    std::string lastError() const;

    void markDirty(std::string_view key);

    std::string file_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;

    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    // Commits made with Sync::Normal since the last fsync: flush() must sync them even when
    // nothing is dirty.
    bool unsynced_ = false;
    // Set after a failed commit so that one failing disk logs once, not once a frame.
    bool failing_ = false;
};

}  // namespace spin
