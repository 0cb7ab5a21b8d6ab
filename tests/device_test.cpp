// The device services and the random generator.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/os/DesktopDevice.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(-3, 4);
        EXPECT_EQ(x, b.range(-3, 4));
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
