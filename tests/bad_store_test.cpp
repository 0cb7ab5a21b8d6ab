// Preference stores that are no usable store, or not ours to write: a store proven broken is
// moved aside with every row that still reads kept in a fresh one; a store that may only be
// read is read and left exactly as it was; either is said once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.hpp"
#include "support/StoreFixture.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

class BadStoreTest : public ::testing::Test, public test::StoreFixture {};

// Each kind of broken file is kept for inspection under another name as it was found, logged
// once with the number of rows saved, and replaced by a fresh store holding those rows.
TEST_F(BadStoreTest, AStoreProvenUnusableIsMovedAsideAndWhatStillReadsIsKept) {
    struct Case {
        const char* name;
        int rows;  // rows of fillStore() made before `make` damages them
        std::function<void(BadStoreTest&)> make;
        int minKept, maxKept;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", 0,
         [](BadStoreTest& t) { writeFile(t.file_, "not a database, just garbage\x01\x02\xff"); }, 0, 0},
        {"garbage longer than a page", 0,
         [](BadStoreTest& t) { writeFile(t.file_, std::string(10000, '\x5a')); }, 0, 0},
        {"another program's database", 0,
         [](BadStoreTest& t) {
             fs::create_directories(t.folder());
             t.rawSql("CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');");
         },
         0, 0},
        {"a store with a wrong table", 10,
         [](BadStoreTest& t) {
             t.rawSql("DROP TABLE prefs; CREATE TABLE prefs (name TEXT, number INTEGER);");
         },
         0, 0},
        {"a store with a damaged page", 2000,
         [](BadStoreTest& t) {
             // One leaf page in the middle: the rows before it and after it still read.
             std::string bytes = readFile(t.file_);
             ASSERT_GT(bytes.size(), 10 * 4096u);
             for (size_t j = 0; j < 64; ++j) bytes[6 * 4096 + j] = '\x7f';
             writeFile(t.file_, bytes);
         },
         1000, 1999},
        {"a store whose header forbids writing", 300,
         [](BadStoreTest& t) {
             std::string bytes = readFile(t.file_);
             bytes[18] = 3;  // a file format version that this SQLite may read but not write
             writeFile(t.file_, bytes);
         },
         300, 300},
        {"a store with a trigger that refuses inserts", 300,
         [](BadStoreTest& t) {
             t.rawSql(
                 "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         },
         300, 300},
        {"a store with keys out of order and twice", 2500,
         [](BadStoreTest& t) {
             // What a fuzzer made: a row's key overwritten with an earlier key. Only the full
             // integrity check sees it; a removed key would come back from the second copy.
             std::string bytes = readFile(t.file_);
             const size_t at = bytes.rfind(rowKey(1250));
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 7, rowKey(100));
             writeFile(t.file_, bytes);
         },
         2499, 2499},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        problems_.clear();
        if (c.rows > 0) fillStore(c.rows);
        c.make(*this);
        const std::string original = readFile(file_);

        auto prefs = open();
        if (problems_.size() != 1) {
            ADD_FAILURE() << problems_.size() << " lines logged instead of one";
            continue;
        }
        const std::string line = problems_[0];
        EXPECT_NE(line.find(file_), std::string::npos) << line;
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readFile(aside[0]) == original) << "the broken file is kept as it was";
        EXPECT_NE(line.find(aside[0]), std::string::npos) << line;

        EXPECT_TRUE(prefs->writable());
        const int kept = rowsKept(*prefs, c.rows);
        EXPECT_GE(kept, c.minKept);
        EXPECT_LE(kept, c.maxKept);
        EXPECT_NE(line.find(std::to_string(kept) + " of its rows"), std::string::npos) << line;

        // The fresh store is a store like any other: a removed key stays removed.
        const bool hadRow100 = prefs->exists(rowKey(100));
        prefs->remove(rowKey(100));
        prefs->writeInt("Gems", 7);
        prefs->flush();
        prefs.reset();
        prefs = open();
        EXPECT_EQ(prefs->readInt("Gems"), 7);
        EXPECT_FALSE(prefs->exists(rowKey(100)));
        EXPECT_EQ(rowsKept(*prefs, c.rows), kept - (hadRow100 ? 1 : 0));
        EXPECT_EQ(problems_.size(), 1u) << "the fresh store opens without complaint";
        EXPECT_EQ(asideFiles().size(), 1u);
    }
}

TEST_F(BadStoreTest, OddRowsAreSkippedAndTheRestIsKept) {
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

TEST_F(BadStoreTest, WithoutAnyUsableFileTheStoreKeepsWorkingInMemory) {
    // A regular file where the folder should be: nothing can be created below it.
    writeFile((dir_ / "blocker").string(), "x");
    file_ = (dir_ / "blocker" / "prefs.db").string();
    auto prefs = open();
    EXPECT_FALSE(prefs->writable());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find(file_), std::string::npos) << problems_[0];
    EXPECT_NE(problems_[0].find("will not be saved"), std::string::npos) << problems_[0];
    EXPECT_NE(prefs->problem().find(file_), std::string::npos) << prefs->problem();

    prefs->writeInt("Gems", 3);
    prefs->writeText("PlayerName", "me");
    prefs->flush();
    prefs->commitIfDirty();
    EXPECT_EQ(prefs->readInt("Gems"), 3);
    EXPECT_EQ(prefs->readText("PlayerName"), "me");
    EXPECT_EQ(problems_.size(), 1u) << "no complaint per write";
}

// --- stores that may be read but not written ----------------------------------------------

struct ReadOnlyCase {
    const char* name;
    test::Isolation isolation;
    std::function<void(BadStoreTest&)> prepare;  // changes the store; runs before the snapshot
    std::function<void(BadStoreTest&)> lockOut;  // takes rights away; runs after it
    bool readable;
    const char* why;  // a piece of the reason given
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyStore : public BadStoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {
public:
    std::set<std::string> filesInFolder() const {
        std::set<std::string> out;
        for (auto& e : fs::directory_iterator(folder())) out.insert(e.path().filename().string());
        return out;
    }
    // Undoes lockOut, so that the parent can check and clean up as any user.
    void restore() {
        ::chmod(folder().c_str(), 0755);
        ::chmod(file_.c_str(), 0644);
    }
};

void noChange(BadStoreTest&) {}

// The store's report from inside the child, one "name=value" a line.
std::map<std::string, std::string> parseReport(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

// A store the player may not write (after one run as root, in a read-only folder or mount) or
// that a newer version of the game wrote: read what can be read, say once that progress will
// not be saved and why, and never move or change the file.
TEST_P(ReadOnlyStore, IsReadSaidOnceAndLeftAsItWas) {
    const ReadOnlyCase& c = GetParam();
    {
        auto prefs = open();
        prefs->writeInt("Gems", 150);
        prefs->writeText("PlayerName", "Ann");
    }
    c.prepare(*this);
    const std::string original = readFile(file_);
    const std::set<std::string> files = filesInFolder();
    c.lockOut(*this);

    const std::string file = file_;
    const auto child = test::runInChild(c.isolation, folder(), [&file] {
        Log log;
        log.setEcho(false);
        std::vector<std::string> lines;
        log.addListener([&](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) lines.emplace_back(line);
        });
        std::ostringstream out;
        SqlitePreferences prefs(file, log);
        out << "writable=" << prefs.writable() << "\nproblem=" << prefs.problem()
            << "\ngems=" << prefs.readInt("Gems", -1) << "\nname=" << prefs.readText("PlayerName", "?")
            << "\n";
        prefs.writeInt("Gems", 1);
        prefs.flush();
        prefs.commitIfDirty();
        out << "gemsAfterWrite=" << prefs.readInt("Gems", -1) << "\nlines=" << lines.size() << "\n";
        if (!lines.empty()) out << "line=" << lines[0] << "\n";
        return out.str();
    });
    restore();
    if (!child.skipped.empty()) GTEST_SKIP() << "cannot set up the child: " << child.skipped;
    ASSERT_FALSE(child.crashed) << child.text;
    auto r = parseReport(child.text);

    EXPECT_EQ(r["writable"], "0");
    EXPECT_NE(r["problem"].find(file_), std::string::npos) << r["problem"];
    EXPECT_NE(r["problem"].find(c.why), std::string::npos) << r["problem"];
    EXPECT_EQ(r["lines"], "1") << "said once, not once a commit";
    EXPECT_NE(r["line"].find("will not be saved"), std::string::npos) << r["line"];
    EXPECT_NE(r["line"].find(r["problem"]), std::string::npos) << r["line"];
    EXPECT_EQ(r["gems"], c.readable ? "150" : "-1");
    EXPECT_EQ(r["name"], c.readable ? "Ann" : "?");
    EXPECT_EQ(r["gemsAfterWrite"], "1") << "writes stay visible for the run";

    EXPECT_TRUE(readFile(file_) == original) << "the file is left as it was";
    EXPECT_EQ(filesInFolder(), files) << "nothing moved aside, nothing left behind";
}

void ownedByAnotherUser(BadStoreTest& t) {
    // As root the file stays root's, and the child that reads it is someone else in a folder
    // of its own; as anyone else the file loses its write bit.
    if (test::ignoresFileModes())
        ASSERT_EQ(::chown(t.folder().c_str(), 65534, 65534), 0);
    else
        ASSERT_EQ(::chmod(t.file_.c_str(), 0444), 0);
}

void folderReadOnly(BadStoreTest& t) {
    if (test::ignoresFileModes()) {
        for (const auto& path : {t.folder(), t.file_}) ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(t.folder().c_str(), 0555), 0);
}

void unreadable(BadStoreTest& t) { ASSERT_EQ(::chmod(t.file_.c_str(), 0), 0); }

INSTANTIATE_TEST_SUITE_P(
    All, ReadOnlyStore,
    ::testing::Values(ReadOnlyCase{"OwnedByAnotherUser", test::Isolation::Unprivileged, noChange,
                                   ownedByAnotherUser, true, "cannot be written"},
                      ReadOnlyCase{"InAReadOnlyFolder", test::Isolation::Unprivileged, noChange,
                                   folderReadOnly, true, "cannot be written"},
                      ReadOnlyCase{"OnAReadOnlyMount", test::Isolation::ReadOnlyMount, noChange, noChange,
                                   true, "cannot be written"},
                      ReadOnlyCase{"Unreadable", test::Isolation::Unprivileged, noChange, unreadable, false,
                                   "cannot be read"},
                      ReadOnlyCase{"WrittenByANewerVersion", test::Isolation::None,
                                   [](BadStoreTest& t) { t.rawSql("PRAGMA user_version=2"); }, noChange, true,
                                   "newer version"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spin
