// SPIN_ASSERT in a release build: it costs nothing, so neither its condition nor its message
// is evaluated, even a false condition with a side effect.
#undef SPIN_ASSERTS
#define SPIN_ASSERTS 0
#include <gtest/gtest.h>

#include "platform/Assert.hpp"

namespace {

TEST(AssertOff, NeitherTheConditionIsEvaluatedNorAFalseOneStops) {
    int evaluated = 0;
    SPIN_ASSERT(++evaluated < 0, "never checked in a release build");
    EXPECT_EQ(evaluated, 0);
}

}  // namespace
