// The device services and the random generator; the data folder's secrets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/online/EmbeddedConnection.hpp"
#include "engine/os/DesktopDevice.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

// Checks the random generator, the filter on addresses the device may open, and what the data
// folder keeps between runs. The persistence tests start an owner on a temporary folder, let it
// go, and start another on the same folder to compare what it gives back. The secrets test runs
// one such cycle for each secret file and checks its permission bits as well.
TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is excluded: -3 to 4 yields -3 through 3, the seven values counted
        // below.
        const int x = a.range(-3, 4);
        EXPECT_EQ(x, b.range(-3, 4));
        // Once a difference is found the short circuit stops drawing from c. The generators a and
        // b still draw once each per pass, which keeps them in step.
        differs = differs || x != c.range(-3, 4);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        seen.insert(x);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen.size(), 7u) << "every value of the range comes up";
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its minimum";
    const float f = a.value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
}

struct AddressCase {
    const char* address;
    bool opens;
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, OnlyWebMailAndStoreAddressesOpen) {
    EXPECT_EQ(DesktopDevice::isOpenableAddress(GetParam().address), GetParam().opens) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    All, Addresses,
    ::testing::Values(AddressCase{"https://example.org/terms", true},
                      AddressCase{"market://details?id=com.spinshot.game", true},
                      AddressCase{"mailto:team@example.org", true}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"https://", false}, AddressCase{"https://a.org/x y", false},
                      AddressCase{"https://a.org/\n--option", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"", false}));

TEST(Device, IdentifierIsStableAcrossRunsAndFilesCanBeDeleted) {
    spin::test::TempFolder data;
    std::string first;
    {
        // The inner block ends this harness before the second one starts, while the folder
        // outlives both, so an equal identifier must have come from disk.
        Harness h(HarnessOptions{{}, data.path()});
        first = h.runtime().device().deviceIdentifier();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(h.runtime().device().dataFolder(), data.path());
        EXPECT_FALSE(h.runtime().device().openAddress("file:///etc/passwd"));
        EXPECT_TRUE(h.logContains("refused to open"));
    }
    Harness again(HarnessOptions{{}, data.path()});
    Device& device = again.runtime().device();
    EXPECT_EQ(device.deviceIdentifier(), first);
    const std::string file = device.dataFolder() + "/gameinfo.dat";
    std::ofstream(file) << "old";
    EXPECT_TRUE(device.fileExists(file));
    EXPECT_TRUE(device.deleteFile(file));
    EXPECT_FALSE(device.fileExists(file));
    EXPECT_TRUE(device.deleteFile(file)) << "deleting what is gone is not an error";
}

// The data folder's secrets: the device identifier (all that the player's login needs) and
// the embedded board's key. Each is its owner's alone from the moment it is made, and one left
// readable by others (by an older version, a copy, a restored backup) is tightened when its
// owner starts, its content kept.
TEST(DataFolderSecrets, AreReadableByTheirOwnerAlone) {
    struct Case {
        const char* name;
        const char* file;
        // Starts the secret's owner on the data folder; returns what the secret gave it.
        std::function<std::string(const std::string&)> start;
    };
    const std::vector<Case> cases = {
        {"device identifier", "device-id",
         [](const std::string& folder) {
             // The harness is gone when the call returns, so calling this twice is two separate
             // starts on one folder.
             Harness h(HarnessOptions{{}, folder});
             return h.runtime().device().deviceIdentifier();
         }},
        {"embedded board key", "leaderboard.sqlite3.key",
         [](const std::string& folder) {
             EmbeddedConnection board(folder + "/leaderboard.sqlite3");
             // The same device string logs in on each start, so an unchanged player id shows that
             // the board still recognises it.
             auto login = board.login({"device-secret-test", true, "", ""});
             EXPECT_TRUE(login) << (login ? "" : login.error().message);
             return login ? login.value().playerId : std::string();
         }},
    };
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        // Keeps only the nine permission bits. A missing file gives -1, which can never pass for
        // 0600.
        return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    auto content = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // Under this mask an ordinary new file would typically get 0644, so 0600 has to come from the
    // code that makes the secret and not from the environment. The mask belongs to the whole
    // process, hence the restore at the end.
    const mode_t umask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spin::test::TempFolder data;
        const std::string file = data.path() + "/" + c.file;
        const std::string first = c.start(data.path());
        EXPECT_EQ(modeOf(file), 0600) << "made for its owner alone";

        const std::string secret = content(file);
        // Opens the file to other readers, as a restored copy might be; the next start must
        // tighten it and still return the same value from the same content.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        EXPECT_EQ(c.start(data.path()), first);
        EXPECT_EQ(modeOf(file), 0600) << "tightened on start";
        EXPECT_EQ(content(file), secret);
    }
    ::umask(umask);
}
