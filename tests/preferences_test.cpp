// The SQLite preference store: what survives a reopen, a kill and a broken file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.hpp"
#include "platform/Log.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spin-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        file_ = (dir_ / "nested" / "prefs.db").string();
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) problems_.emplace_back(line);
        });
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<SqlitePreferences> open() { return std::make_unique<SqlitePreferences>(file_, log_); }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(fs::path(file_).parent_path())) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& path, std::string_view bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
    // Runs SQL on the store file behind the store's back, as another program would.
    void rawSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }

    fs::path dir_;
    std::string file_;
    Log log_;
    std::vector<std::string> problems_;
};

TEST_F(PreferencesTest, AbsentKeysGiveTheDefaults) {
    auto prefs = open();
    EXPECT_TRUE(prefs->persistent());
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
            if (c.isText) prefs->writeText(c.key, c.text);
            else prefs->writeInt(c.key, c.number);
        }
    }
    auto prefs = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(prefs->exists(c.key));
        if (c.isText) EXPECT_EQ(prefs->readText(c.key, "absent"), c.text);
        else EXPECT_EQ(prefs->readInt(c.key, -1), c.number);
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

// Files at the store's path that are no usable store: each is kept for inspection under
// another name, logged once, and replaced by a fresh store.
TEST_F(PreferencesTest, AnUnusableFileIsMovedAsideAndTheStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(PreferencesTest&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](PreferencesTest& t) { writeFile(t.file_, "not a database, just garbage\x01\x02\xff"); }},
        {"garbage longer than a page",
         [](PreferencesTest& t) { writeFile(t.file_, std::string(10000, '\x5a')); }},
        {"another program's database",
         [](PreferencesTest& t) {
             fs::create_directories(fs::path(t.file_).parent_path());
             t.rawSql("CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');");
         }},
        {"a store with a wrong table",
         [](PreferencesTest& t) {
             { auto p = t.open(); }
             t.rawSql("DROP TABLE prefs; CREATE TABLE prefs (name TEXT, number INTEGER);");
         }},
        {"a store with damaged pages",
         [](PreferencesTest& t) {
             {
                 auto p = t.open();
                 for (int i = 0; i < 2000; ++i) p->writeText("key" + std::to_string(i), std::string(50, 'v'));
             }
             std::string bytes = readFile(t.file_);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (size_t i = 4096; i < bytes.size(); i += 4096)
                 for (size_t j = 0; j < 64; ++j) bytes[i + j] = '\x7f';
             writeFile(t.file_, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        problems_.clear();
        c.make(*this);
        const std::string original = readFile(file_);

        auto prefs = open();
        ASSERT_EQ(problems_.size(), 1u);
        EXPECT_NE(problems_[0].find(file_), std::string::npos) << problems_[0];
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readFile(aside[0]) == original) << "the broken file is kept as it was";
        EXPECT_NE(problems_[0].find(aside[0]), std::string::npos) << problems_[0];

        EXPECT_TRUE(prefs->persistent());
        EXPECT_FALSE(prefs->exists("key1"));
        prefs->writeInt("Gems", 7);
        prefs->flush();
        prefs.reset();
        prefs = open();
        EXPECT_EQ(prefs->readInt("Gems"), 7);
        EXPECT_EQ(problems_.size(), 1u) << "the fresh store opens without complaint";
    }
}

TEST_F(PreferencesTest, OddRowsAreSkippedAndTheRestIsKept) {
    {
        auto prefs = open();
        prefs->writeInt("good", 5);
    }
    rawSql("INSERT INTO prefs VALUES ('real', 1.5), ('blob', x'0102'), ('big', 4294967296);");
    auto prefs = open();
    EXPECT_EQ(prefs->readInt("good"), 5);
    for (const char* key : {"real", "blob", "big"}) EXPECT_FALSE(prefs->exists(key)) << key;
    EXPECT_EQ(problems_.size(), 3u);
    EXPECT_TRUE(asideFiles().empty());
    // The next write of a skipped key replaces its row.
    prefs->writeInt("big", 1);
    prefs.reset();
    EXPECT_EQ(open()->readInt("big"), 1);
}

TEST_F(PreferencesTest, WithoutAnyUsableFileTheStoreKeepsWorkingInMemory) {
    // A regular file where the folder should be: nothing can be created below it.
    writeFile((dir_ / "blocker").string(), "x");
    file_ = (dir_ / "blocker" / "prefs.db").string();
    auto prefs = open();
    EXPECT_FALSE(prefs->persistent());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find(file_), std::string::npos) << problems_[0];
    EXPECT_NE(problems_[0].find("memory"), std::string::npos) << problems_[0];

    prefs->writeInt("Gems", 3);
    prefs->writeText("PlayerName", "me");
    prefs->flush();
    prefs->commitIfDirty();
    EXPECT_EQ(prefs->readInt("Gems"), 3);
    EXPECT_EQ(prefs->readText("PlayerName"), "me");
    EXPECT_EQ(problems_.size(), 1u) << "no complaint per write";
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

}  // namespace
}  // namespace spin
