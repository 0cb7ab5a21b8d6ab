// The SQLite preference store: what survives a reopen, a kill, a flush and a second store
// on the same file. Files that are no usable store: bad_store_test.cpp.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/StoreFixture.hpp"
#include "support/SyncTrackingVfs.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test, public test::StoreFixture {};

TEST_F(PreferencesTest, AbsentKeysGiveTheDefaults) {
    auto prefs = open();
    EXPECT_TRUE(prefs->writable());
    EXPECT_TRUE(fs::exists(file_)) << "parent folders are created";
    EXPECT_EQ(prefs->readInt("Gems"), 0);
    EXPECT_EQ(prefs->readInt("Gems", 42), 42);
    EXPECT_EQ(prefs->readText("PlayerName"), "");
    EXPECT_EQ(prefs->readText("PlayerName", "fallback"), "fallback");
    EXPECT_FALSE(prefs->exists("Gems"));
    EXPECT_TRUE(problems_.empty());
}

TEST_F(PreferencesTest, KeysAreComparedExactly) {
    auto prefs = open();
    prefs->writeInt("Gems", 5);
    for (const char* other : {"gems", "GEMS", "Gems ", " Gems", "Gem"}) {
        EXPECT_FALSE(prefs->exists(other)) << other;
        EXPECT_EQ(prefs->readInt(other, -1), -1) << other;
    }
    // The two odd language keys must not collide.
    prefs->writeInt("_language_index", 3);
    prefs->writeInt("_languageIndex", 4);
    EXPECT_EQ(prefs->readInt("_language_index"), 3);
    EXPECT_EQ(prefs->readInt("_languageIndex"), 4);
}

TEST_F(PreferencesTest, AKeyHoldsOneTypeAtATime) {
    auto prefs = open();
    prefs->writeInt("k", 12);
    prefs->writeText("k", "twelve");
    EXPECT_EQ(prefs->readInt("k", -1), -1) << "an integer read of a text gives the default";
    EXPECT_EQ(prefs->readText("k"), "twelve");
    prefs->writeInt("k", 7);
    EXPECT_EQ(prefs->readText("k", "d"), "d");
    EXPECT_EQ(prefs->readInt("k"), 7);

    // A text that looks like a number stays a text through the file.
    prefs->writeText("digits", "12");
    prefs.reset();
    prefs = open();
    EXPECT_EQ(prefs->readInt("digits", -1), -1);
    EXPECT_EQ(prefs->readText("digits"), "12");
    EXPECT_EQ(prefs->readInt("k"), 7);

    std::vector<Preferences::Entry> entries;
    prefs->forEach([&](const Preferences::Entry& e) { entries.push_back(e); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "digits");
    EXPECT_TRUE(entries[0].isText);
    EXPECT_EQ(entries[0].text, "12");
    EXPECT_EQ(entries[1].key, "k");
    EXPECT_FALSE(entries[1].isText);
    EXPECT_EQ(entries[1].number, 7);
}

TEST_F(PreferencesTest, ValuesSurviveAReopen) {
    struct Case {
        std::string key;
        bool isText;
        int32_t number;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Gems", false, 150, ""},
        {"min", false, std::numeric_limits<int32_t>::min(), ""},
        {"max", false, std::numeric_limits<int32_t>::max(), ""},
        {"", false, 9, ""},  // the empty key is a key like any other
        {"PlayerName", true, 0, "Player1337"},
        {"empty text", true, 0, ""},
        {"thai", true, 0, "ภาษาไทย"},
        {"japanese", true, 0, "日本語のテキスト"},
        {"vietnamese", true, 0, "Tiếng Việt"},
        {"emoji", true, 0, "🎯💎"},
        {"ключ", true, 0, "значение"},
        {std::string("nul\0inside", 10), true, 0, std::string("a\0b", 3)},
        {"quote'\"; DROP TABLE prefs; --", true, 0, "'); DELETE FROM prefs; --"},
    };
    {
        auto prefs = open();
        for (const auto& c : cases) {
            if (c.isText)
                prefs->writeText(c.key, c.text);
            else
                prefs->writeInt(c.key, c.number);
        }
    }
    auto prefs = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(prefs->exists(c.key));
        if (c.isText)
            EXPECT_EQ(prefs->readText(c.key, "absent"), c.text);
        else
            EXPECT_EQ(prefs->readInt(c.key, -1), c.number);
    }
    int count = 0;
    prefs->forEach([&](const Preferences::Entry&) { ++count; });
    EXPECT_EQ(count, static_cast<int>(cases.size()));
    EXPECT_TRUE(problems_.empty());
}

TEST_F(PreferencesTest, RemoveDeletesTheKeyFromTheFile) {
    {
        auto prefs = open();
        prefs->writeInt("Levels", 3);
        prefs->writeInt("CountDownLevels", 2);
        prefs->flush();
        prefs->remove("Levels");
        prefs->remove("never written");
        EXPECT_FALSE(prefs->exists("Levels"));
        EXPECT_EQ(prefs->readInt("Levels", -1), -1);
        // Written and removed within one commit: must not reach the file at all.
        prefs->writeInt("transient", 1);
        prefs->remove("transient");
    }
    auto prefs = open();
    EXPECT_FALSE(prefs->exists("Levels"));
    EXPECT_FALSE(prefs->exists("transient"));
    EXPECT_EQ(prefs->readInt("CountDownLevels"), 2);
}

// A second store on the same file sees only what the first has committed, which tells
// flush() and commitIfDirty() apart from the destructor's final commit.
TEST_F(PreferencesTest, CommitsReachTheFileBeforeQuit) {
    auto writer = open();
    writer->writeInt("flushed", 1);
    writer->flush();
    writer->writeInt("autoCommitted", 2);
    EXPECT_TRUE(writer->dirty());
    writer->commitIfDirty();
    EXPECT_FALSE(writer->dirty());
    writer->writeInt("pending", 3);
    writer->writeInt("flushed", 10);  // a change of a committed key is pending too

    auto reader = open();
    EXPECT_EQ(reader->readInt("flushed"), 1);
    EXPECT_EQ(reader->readInt("autoCommitted"), 2);
    EXPECT_FALSE(reader->exists("pending"));
    reader.reset();

    writer.reset();  // a normal quit
    reader = open();
    EXPECT_EQ(reader->readInt("flushed"), 10);
    EXPECT_EQ(reader->readInt("pending"), 3);
    EXPECT_TRUE(problems_.empty());
}

TEST_F(PreferencesTest, AKilledProcessLosesOnlyUncommittedWrites) {
    {
        auto prefs = open();
        prefs->writeInt("before", 1);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No gtest in here: the child only writes and dies without any clean-up.
        Log quiet;
        quiet.setEcho(false);
        auto* prefs = new SqlitePreferences(file_, quiet);
        prefs->writeInt("flushed", 11);
        prefs->writeText("flushedText", "kept");
        prefs->flush();
        prefs->writeInt("frameCommit", 22);
        prefs->commitIfDirty();
        prefs->writeInt("lost", 33);
        prefs->writeInt("flushed", 99);
        std::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto prefs = open();
    EXPECT_EQ(prefs->readInt("before"), 1);
    EXPECT_EQ(prefs->readInt("flushed"), 11);
    EXPECT_EQ(prefs->readText("flushedText"), "kept");
    EXPECT_EQ(prefs->readInt("frameCommit"), 22);
    EXPECT_FALSE(prefs->exists("lost"));
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// Another process holding the write lock: the commit fails, the writes stay readable and
// dirty, one line is logged, and the next commit after the lock is gone writes them all.
TEST_F(PreferencesTest, AFailedCommitIsRetriedWithNothingLost) {
    auto prefs = open();
    prefs->writeInt("early", 1);
    prefs->flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    prefs->writeInt("blocked", 2);
    prefs->flush();
    prefs->writeText("blocked too", "x");
    prefs->commitIfDirty();
    EXPECT_TRUE(prefs->dirty());
    EXPECT_EQ(prefs->readInt("blocked"), 2);
    EXPECT_EQ(problems_.size(), 1u) << "one line for a run of failures";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    prefs->commitIfDirty();
    EXPECT_FALSE(prefs->dirty());

    auto reader = open();
    EXPECT_EQ(reader->readInt("early"), 1);
    EXPECT_EQ(reader->readInt("blocked"), 2);
    EXPECT_EQ(reader->readText("blocked too"), "x");
}

// A flush makes every commit before it durable, whatever it finds to write itself: afterwards
// no byte of the store's files waits for a sync.
TEST_F(PreferencesTest, AFlushMakesEveryEarlierCommitDurable) {
    struct Case {
        const char* name;
        std::function<void(SqlitePreferences&)> beforeFlush;
    };
    const std::vector<Case> cases = {
        {"nothing pending", [](SqlitePreferences&) {}},
        {"a changed value", [](SqlitePreferences& p) { p.writeInt("Gems", 7); }},
        {"only values equal to the stored ones",
         [](SqlitePreferences& p) {
             p.writeInt("GameOverExtraPurchase", 0);
             p.writeInt("Levels", 4);
         }},
        {"a removed key", [](SqlitePreferences& p) { p.remove("Gems"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        test::SyncTrackingVfs vfs;
        auto prefs = open();
        prefs->writeInt("GameOverExtraPurchase", 0);
        prefs->writeInt("Gems", 6);
        prefs->flush();
        prefs->writeInt("Levels", 4);
        prefs->commitIfDirty();
        ASSERT_FALSE(vfs.unsynced().empty()) << "an end-of-frame commit is not synced by itself";
        c.beforeFlush(*prefs);
        prefs->flush();
        EXPECT_TRUE(vfs.unsynced().empty()) << *vfs.unsynced().begin() << " waits for a sync";
        prefs.reset();
    }
}

// Stores opened at one moment on a file that does not exist yet, as copies of the game started
// together would: one creates it, the others find it made, and none calls it broken.
TEST_F(PreferencesTest, StoresOpenedTogetherOnANewFileShareIt) {
    constexpr int kRounds = 20;
    constexpr int kCopies = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directories(folder());
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> copies;
        for (int c = 0; c < kCopies; ++c) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // No gtest in here. Every copy waits for the pipe to close, then opens.
                ::close(start[1]);
                char b;
                while (::read(start[0], &b, 1) > 0) {
                }
                Log quiet;
                quiet.setEcho(false);
                SqlitePreferences prefs(file_, quiet);
                prefs.writeInt("copy" + std::to_string(c), c + 1);
                prefs.flush();
                // 2: this copy fell back to memory; 1: its flush met a busy store (the
                // destructor tries again).
                ::_exit(!prefs.writable() ? 2 : prefs.dirty() ? 1 : 0);
            }
            copies.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]);
        std::vector<bool> saved;
        for (pid_t pid : copies) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_NE(WEXITSTATUS(status), 2) << "a copy could not use the store";
            saved.push_back(WEXITSTATUS(status) == 0);
        }
        EXPECT_TRUE(asideFiles().empty()) << "a store being created is not broken";
        auto prefs = open();
        for (int c = 0; c < kCopies; ++c) {
            if (!saved[c]) continue;
            EXPECT_EQ(prefs->readInt("copy" + std::to_string(c)), c + 1) << "copy " << c;
        }
        EXPECT_TRUE(problems_.empty()) << problems_.front();
    }
}

}  // namespace
}  // namespace spin
