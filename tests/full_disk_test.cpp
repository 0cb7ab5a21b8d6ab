// A nearly full disk under the preference store, on a real tmpfs and through SQLite's file
// layer: a start that finds no room is read-only for the run and says so, never moves the
// store aside, and loses nothing; a store is made in WAL mode or not at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/prefs/SqlitePreferences.hpp"
#include "platform/Log.hpp"
#include "support/SmallDisk.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;
using test::SmallDisk;

// A saved win: the first normal-mode level's record.
constexpr const char* kRecord = "NormalMode_GameLevelData_0";

class FullDisk : public ::testing::TestWithParam<SmallDisk::Kind> {
protected:
    void SetUp() override {
        disk_ = std::make_unique<SmallDisk>(GetParam());
        if (!disk_->unavailable().empty()) {
            // CI runs as root, where the tmpfs must work; elsewhere the file layer stands in.
            if (::geteuid() == 0) FAIL() << disk_->unavailable();
            GTEST_SKIP() << disk_->unavailable() << "; the TestVfs case covers the full disk";
        }
        file_ = disk_->folder() + "/preferences.sqlite3";
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) problems_.emplace_back(line);
        });
    }

    std::unique_ptr<SqlitePreferences> open() {
        problems_.clear();
        return std::make_unique<SqlitePreferences>(file_, log_);
    }
    void leaveFree(int kib) { ASSERT_TRUE(disk_->leaveFree(kib)) << "cannot leave " << kib << " KiB free"; }
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (auto& e : fs::directory_iterator(disk_->folder())) out.insert(e.path().filename().string());
        return out;
    }
    // The journal mode written in the file's header: 2 for WAL, 1 for a rollback journal.
    int headerJournalMode() const {
        std::FILE* f = std::fopen(file_.c_str(), "rb");
        if (!f) return 0;
        unsigned char header[20] = {};
        const size_t n = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
        return n == sizeof header ? header[18] : 0;
    }
    // A store of the former kind: made with a rollback journal, holding the record.
    void makeRollbackStore() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string(
                                    "PRAGMA application_id=1397770574; PRAGMA user_version=1;"
                                    " CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                                    " WITHOUT ROWID; INSERT INTO prefs VALUES ('") +
                                kRecord + "', 3);";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        ASSERT_EQ(headerJournalMode(), 1);
    }

    // Starts on a disk with each of these amounts free: the win stays, nothing is moved aside,
    // and a start that cannot write says that the disk is full.
    void startsOnAFullDiskKeepTheWin() {
        for (int kib : {0, 4, 8, 12, 16, 20, 24, 28, 32, 40}) {
            SCOPED_TRACE(std::to_string(kib) + " KiB free");
            leaveFree(kib);
            {
                auto prefs = open();
                EXPECT_EQ(prefs->readInt(kRecord, -1), 3);
                if (!prefs->writable()) {
                    EXPECT_NE(prefs->problem().find("the disk is full"), std::string::npos)
                        << prefs->problem();
                    EXPECT_NE(prefs->problem().find(file_), std::string::npos) << prefs->problem();
                    ASSERT_EQ(problems_.size(), 1u);
                    EXPECT_NE(problems_[0].find("will not be saved"), std::string::npos) << problems_[0];
                } else {
                    EXPECT_TRUE(problems_.empty()) << problems_[0];
                }
                if (kib <= 8) {
                    EXPECT_FALSE(prefs->writable()) << "there is no room for any commit";
                }
                prefs->writeInt("Gems", kib);
            }
            for (const std::string& name : files())
                EXPECT_EQ(name.find(".corrupt-"), std::string::npos)
                    << name << ": a full disk is no broken store";
        }
        leaveFree(512);
        auto prefs = open();
        EXPECT_TRUE(prefs->writable());
        EXPECT_TRUE(problems_.empty()) << problems_[0];
        EXPECT_EQ(prefs->readInt(kRecord, -1), 3);
    }

    std::unique_ptr<SmallDisk> disk_;
    std::string file_;
    Log log_;
    std::vector<std::string> problems_;
};

TEST_P(FullDisk, ANewStoreIsMadeInWalModeOrNotAtAll) {
    for (int kib : {0, 4, 12, 24, 40}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB free");
        for (const std::string& name : files()) fs::remove(disk_->folder() + "/" + name);
        leaveFree(kib);
        auto prefs = open();
        EXPECT_FALSE(prefs->writable());
        EXPECT_NE(prefs->problem().find("cannot be created"), std::string::npos) << prefs->problem();
        EXPECT_NE(prefs->problem().find("the disk is full"), std::string::npos) << prefs->problem();
        EXPECT_EQ(problems_.size(), 1u);
        // The run goes on in memory.
        prefs->writeInt(kRecord, 2);
        prefs->flush();
        EXPECT_EQ(prefs->readInt(kRecord), 2);
        prefs.reset();
        EXPECT_TRUE(files().empty()) << "no half-made store is left behind: " << *files().begin();
    }
    leaveFree(512);
    auto prefs = open();
    EXPECT_TRUE(prefs->writable()) << prefs->problem();
    EXPECT_EQ(headerJournalMode(), 2) << "in WAL mode from its first transaction";
}

TEST_P(FullDisk, AStartOnAFullDiskKeepsTheSavedWin) {
    leaveFree(512);
    {
        auto prefs = open();
        ASSERT_TRUE(prefs->writable());
        prefs->writeInt(kRecord, 3);
        prefs->flush();
    }
    ASSERT_EQ(headerJournalMode(), 2);
    startsOnAFullDiskKeepTheWin();
}

TEST_P(FullDisk, AStoreOfTheFormerRollbackKindIsKeptToo) {
    leaveFree(512);
    makeRollbackStore();
    startsOnAFullDiskKeepTheWin();
}

// A broken store is replaced by a fresh one with every row that still reads; where the disk
// has no room for the fresh one, the broken one stays in its place (not aside, where no later
// start would read it), so that a start with room saves those rows.
TEST_P(FullDisk, ABrokenStoreWaitsForRoomToBeReplaced) {
    constexpr int kRows = 1500;
    auto rowKey = [](int i) { return "key" + std::to_string(1000 + i); };
    auto rowText = [](int i) { return "the text of row " + std::to_string(i); };
    auto rowsRead = [&](const SqlitePreferences& prefs) {
        int n = 0;
        for (int i = 0; i < kRows; ++i) n += prefs.readText(rowKey(i)) == rowText(i);
        return n;
    };
    bool putBack = false;
    for (int kib : {0, 16, 32, 36, 40, 44, 48, 64}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB free");
        for (const std::string& name : files()) fs::remove(disk_->folder() + "/" + name);
        leaveFree(512);
        {
            auto prefs = open();
            for (int i = 0; i < kRows; ++i) prefs->writeText(rowKey(i), rowText(i));
        }
        // One leaf page in the middle damaged: the rows before and after it still read.
        std::string bytes;
        {
            std::ifstream in(file_, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_GT(bytes.size(), 10 * 4096u);
        for (size_t j = 0; j < 64; ++j) bytes[6 * 4096 + j] = '\x7f';
        std::ofstream(file_, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        leaveFree(kib);
        int salvaged = 0;
        bool replaced = false;
        {
            auto prefs = open();
            salvaged = rowsRead(*prefs);
            EXPECT_GT(salvaged, kRows / 2);
            replaced = prefs->writable();
            putBack |= prefs->problem().find("no fresh store can be made in its place") != std::string::npos;
        }
        const std::set<std::string> left = files();
        const bool aside = std::any_of(left.begin(), left.end(), [](const std::string& name) {
            return name.find(".corrupt-") != std::string::npos;
        });
        EXPECT_EQ(aside, replaced) << "moved aside only when a fresh store took its place";

        leaveFree(512);
        auto prefs = open();
        EXPECT_TRUE(prefs->writable());
        EXPECT_EQ(rowsRead(*prefs), salvaged);
    }
    EXPECT_TRUE(putBack) << "no amount of room made the store put its broken file back";
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDisk, ::testing::Values(SmallDisk::Kind::Tmpfs, SmallDisk::Kind::TestVfs),
                         [](const auto& info) {
                             return info.param == SmallDisk::Kind::Tmpfs ? "Tmpfs" : "TestVfs";
                         });

}  // namespace
}  // namespace spin
