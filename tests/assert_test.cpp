// SPIN_ASSERT where it is on (Debug and sanitizer builds): a false condition stops the program
// with its place, message and condition; a true one is evaluated once and lets it go on. The
// release form is in assert_off_test.cpp: a file decides once, at its first include.
#undef SPIN_ASSERTS
#define SPIN_ASSERTS 1
#include "platform/Assert.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

int at(const std::vector<int>& list, size_t index) {
    SPIN_ASSERT(index < list.size(), "an index into the caller's own list");
    return list[index];
}

TEST(AssertDeathTest, AFalseConditionAbortsWithItsPlaceMessageAndCondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<int> list{1, 2, 3};
    EXPECT_DEATH(at(list, 3),
                 "assert_test\\.cpp:[0-9]+: assertion failed: an index into the caller's own list "
                 "\\(index < list\\.size\\(\\)\\)");
}

TEST(Assert, ATrueConditionIsEvaluatedOnceAndTheCodeGoesOn) {
    int checks = 0;
    SPIN_ASSERT(++checks == 1, "counted");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(at({4, 5}, 1), 5);
}

}  // namespace
