// The small pieces of the core: keys, identifier hashes, rate limits, countries, windows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/core/GeoCountry.hpp"
#include "server/core/IdentifierHash.hpp"
#include "server/core/RateLimiter.hpp"
#include "server/core/ServerKeys.hpp"
#include "server/core/Store.hpp"

namespace spin::server {
namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed with all it holds when the object goes, also when an
// ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X's, so it needs a buffer it may change. It
        // returns a pointer into that buffer, which path_ copies before the string is gone.
        std::string tmpl = (fs::temp_directory_path() / "spinshot-core-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

TEST(ServerKeys, AreMadeOnceInAPrivateFileAndReadBackTheSame) {
    TempDir dir;
    std::string path = (dir / "server.key").string();
    auto first = ServerKeys::loadOrCreate(path);
    ASSERT_TRUE(first) << first.error().message;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The file exists now, so this call has to read it; making new keys here would give different
    // values.
    auto second = ServerKeys::loadOrCreate(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->identifierKey(), second->identifierKey());
    EXPECT_EQ(first->tokenKey(), second->tokenKey());
    EXPECT_NE(first->identifierKey(), first->tokenKey()) << "one key per use";
}

TEST(ServerKeys, RefuseFilesOthersCanReadOrThatHoldNoKey) {
    TempDir dir;
    std::string path = (dir / "server.key").string();
    ASSERT_TRUE(ServerKeys::loadOrCreate(path));
    // The file was accepted in the form it was made, so only its mode can be the reason for the
    // refusal.
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(ServerKeys::loadOrCreate(path)) << "readable by others";
    std::string broken = (dir / "broken.key").string();
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the mode is set and the file is loaded.
    std::ofstream(broken) << "not a key\n";
    // A private mode, so that the content and not the permissions is what gets refused.
    chmod(broken.c_str(), 0600);
    EXPECT_FALSE(ServerKeys::loadOrCreate(broken));
    // A missing folder is an error; it is not created on the way.
    EXPECT_FALSE(ServerKeys::loadOrCreate((dir / "no-such-folder/server.key").string()));
}

TEST(IdentifierHash, IsKeyedAndGivesNothingAway) {
    Key a, b;
    a.fill(1);
    b.fill(2);
    std::string hash = IdentifierHash(a)("device-123456");
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_EQ(hash.find("device"), std::string::npos);
    // A new object with the same key must give the same hash, while another key or one changed
    // digit gives a different one.
    EXPECT_EQ(hash, IdentifierHash(a)("device-123456"));
    EXPECT_NE(hash, IdentifierHash(b)("device-123456"));
    EXPECT_NE(hash, IdentifierHash(a)("device-123457"));
}

TEST(RateLimiter, SpendsTheBurstThenAsksToWait) {
    LocalRateLimiter limiter({2, 4});
    auto t = RateLimiter::Clock::now();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(limiter.take("a", t), 0);
    EXPECT_EQ(limiter.take("a", t), 1);
    EXPECT_EQ(limiter.take("b", t), 0) << "keys are apart";
    EXPECT_EQ(limiter.take("a", t + std::chrono::milliseconds(600)), 0) << "earned back";
    EXPECT_EQ(LocalRateLimiter({0, 0}).take("a", t), 0) << "no limit";
    LocalRateLimiter slow({0.1, 1});
    EXPECT_EQ(slow.take("a", t), 0);
    EXPECT_EQ(slow.take("a", t), 10);
}

struct AddressCase {
    const char* address;
    bool isPublic;
};

TEST(GeoCountry, OnlyPublicAddressesHaveACountry) {
    const AddressCase cases[] = {
        {"8.8.8.8", true},
        {"2001:4860:4860::8888", true},
        {"::ffff:8.8.8.8", true},
        {"127.0.0.1", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"192.168.0.1", false},
        {"100.64.1.1", false},
        {"169.254.1.1", false},
        {"0.0.0.0", false},
        {"224.0.0.1", false},
        {"203.0.113.5", false},
        {"::1", false},
        {"::", false},
        {"fe80::1", false},
        {"fd00::1", false},
        {"2001:db8::1", false},
        {"::ffff:10.0.0.1", false},
        {"not an address", false},
        {"", false},
    };
    GeoCountry geo;
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(GeoCountry::isPublicAddress(c.address), c.isPublic);
        // An address that is not public never has a country, and this holds with or without a
        // database.
        if (!c.isPublic) {
            EXPECT_EQ(geo.countryOf(c.address), "");
        }
    }
    // Placed after the loop so that the address rules are checked on machines without a database
    // too.
    if (!geo.available()) GTEST_SKIP() << "no GeoIP database installed";
    EXPECT_EQ(geo.countryOf("8.8.8.8"), "US");
    EXPECT_EQ(geo.countryOf("::ffff:8.8.8.8"), "US");
}

TEST(GeoCountry, CountryCodesAreCountriesOnly) {
    for (const char* code : {"US", "DE", "JP", "BR", "TH", "VN"})
        EXPECT_TRUE(GeoCountry::isCountryCode(code)) << code;
    // EU and AP look like codes but stand for regions. Lower case is refused here, although a
    // login accepts it, so a login has to change the case before this check.
    for (const char* code : {"", "U", "USA", "us", "EU", "AP", "A1", "QQ", "--"})
        EXPECT_FALSE(GeoCountry::isCountryCode(code)) << code;
}

TEST(GeoCountry, MissingDatabaseMeansNoLookups) {
    GeoCountry geo("/no/such/GeoIP.dat", "/no/such/GeoIPv6.dat");
    EXPECT_FALSE(geo.available());
    EXPECT_EQ(geo.countryOf("8.8.8.8"), "");
}

struct WindowCase {
    // The rank counts from zero, so it runs from 0 to total - 1.
    std::int64_t rank, total;
    int count;
    std::int64_t start;
};

TEST(AroundStart, CentresThePlayerInsideTheBoard) {
    // With rank 5 of 10, a count of 3 starts at 5 - 1 = 4, and a count of 4 starts at 4 as well,
    // the extra row going below. Rank 9 with a count of 3 would start at 8, so it moves back to 10
    // - 3 = 7. A count above the total starts at 0, never below.
    const WindowCase cases[] = {
        {0, 10, 1, 0}, {5, 10, 1, 5}, {5, 10, 3, 4}, {5, 10, 4, 4}, {0, 10, 5, 0},
        {1, 10, 5, 0}, {9, 10, 3, 7}, {9, 10, 5, 5}, {2, 3, 10, 0}, {0, 1, 1, 0},
    };
    for (const WindowCase& c : cases)
        EXPECT_EQ(aroundStart(c.rank, c.total, c.count), c.start)
            << c.rank << "/" << c.total << " x" << c.count;
}

}  // namespace
}  // namespace spin::server
