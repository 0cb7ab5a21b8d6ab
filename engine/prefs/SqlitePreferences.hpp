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
//   flush()          dirty keys, then an fsync of the log  a crash of the machine too,
//                                                          with every commit before it
//   ~destructor      as flush()                            both
//
// The file runs in WAL mode: a commit appends to the log instead of rewriting pages, and the
// fsync can be skipped per commit without risking a torn file (a power cut loses at most the
// unsynced tail of the log, never the consistency of the database).
//
// Opening never throws and never loses what the file holds:
//
//   the file is                                  the store
//   a healthy store of ours                      uses it
//   new                                          creates it in WAL mode (a store being
//                                                created by someone else at that moment is
//                                                used); where the disk has no room for
//                                                that, creates nothing and runs read-only
//   proven broken: not a database, damaged, a    moves it to FILE.corrupt-<UTC time> and
//   database of some other program, or a store   starts a fresh store with every row that
//   that refuses writes of its own accord        still reads
//   not ours to write (file modes, a read-only   reads what it can and keeps it read-only
//   folder or mount), on a full or failing       for the run, never moving or changing
//   disk, written by a newer version,            the file
//   unreadable, or broken where it cannot be
//   moved aside or no fresh store can be made
//
// Each outcome but the first two is logged once. A read-only store says why in problem(),
// naming the file. A commit that fails keeps its keys dirty and is tried again on the next
// commit.
//
// Not thread-safe: the game uses it from the main thread only. One store a file: two copies
// of the game keep apart by the data-folder lock, not by anything in here.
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
    // Every key with its value as stored, the rules aside.
    void forEach(const std::function<void(const Entry&)>& fn) const override;
    void setRules(const Rules* rules) override { rules_ = rules; }
    bool writable() const override { return db_ != nullptr; }
    std::string problem() const override { return problem_; }

    // Commits the writes made since the last commit, if any. Cheap when nothing is dirty.
    void commitIfDirty();
    bool dirty() const { return !dirty_.empty(); }
    const std::string& file() const { return file_; }

private:
    using Rows = std::map<std::string, Value, std::less<>>;

    // What a look at the file found. Broken files may be moved aside; everything else is
    // left exactly as it is. Unreadable is a way in that failed, NotCreated a new file that
    // could not be made a store; neither is attach()'s answer.
    enum class Verdict { Usable, ReadOnly, Broken, Unreadable, NotCreated };
    struct Finding {
        Verdict verdict;
        std::string why;  // for ReadOnly a whole sentence naming the file, else a reason
    };

    void open();
    Finding attach();
    Finding readThrough(int rung, int& rc, std::string& why);
    Finding checkWrites(int rung);
    void keepReadOnly(std::string why);
    void replaceBroken(const std::string& why);

    bool connect(int rung, int& rc, std::string& why);
    int scalar(const char* sql, int64_t* asInt, std::string* asText);
    int createSchema(std::string& why);
    int probeWrites(std::string& why, int& sysErrno);
    void noteDiskTrouble(int rc);
    std::string notOursToWrite() const;
    int readRows(const char* sql, Rows& into, bool warnOddRows);
    Rows salvage();
    bool prepareStatements(std::string& whyNot);
    void close();
    bool moveAside(std::string& aside, std::string& error);
    // Removes the file with its log, index and journal.
    void removeFiles();

    // A failure is logged once and retried by the next commit, or, with `whyNot`, only
    // reported there.
    bool commit(std::string* whyNot = nullptr);
    bool syncLog();
    bool exec(const char* sql);
    std::string lastError() const;

    void markDirty(std::string_view key);
    // The value a reader of `key` gets, after the rules (a corrected one is put in `corrected`
    // and pointed at); null when the key reads as absent.
    const Value* lookUp(std::string_view key, Value& corrected) const;

    std::string file_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string problem_;
    // What a full or failing disk did to the last open, if anything: the reason a way in
    // that only reads gives for not writing.
    std::string diskTrouble_;

    Rows values_;
    std::set<std::string, std::less<>> dirty_;
    const Rules* rules_ = nullptr;
    // Keys whose correction has been logged since they were last written.
    mutable std::set<std::string, std::less<>> corrected_;
    // Commits made since the log was last synced: flush() syncs them even when it has nothing
    // to write itself, or writes bytes that SQLite finds unchanged and skips.
    bool unsynced_ = false;
    // Set after a failed commit so that one failing disk logs once, not once a frame.
    bool failing_ = false;
};

}  // namespace spin
