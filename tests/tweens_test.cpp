// Fades: what a second fade of the same group does to the first one's completion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Group.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

struct TwiceCase {
    const char* name;
    double gap;           // seconds between the two fades (each takes 0.5 s)
    bool firstCompletes;  // did the first fade end before the second began
};

class FadeTwice : public ::testing::TestWithParam<TwiceCase> {};

// As the completion panel's requirement overlay does it: out and show, then back and hide.
TEST_P(FadeTwice, TheGroupEndsAsTheLastFadeSays) {
    const TwiceCase& c = GetParam();
    Harness h;
    auto* g = h.create("panel")->add<Group>();
    std::vector<std::string> calls;
    h.runtime().tweens().fade(*g, 0.0f, 0.5f, [&] { calls.push_back("show requirements"); });
    h.run(c.gap);
    const float from = g->alpha;
    h.runtime().tweens().fade(*g, 1.0f, 0.5f, [&] { calls.push_back("hide overlay"); });
    h.frame();
    if (from < 1.0f) {
        EXPECT_GT(g->alpha, from) << "the second starts where the first left the alpha";
    }
    h.run(1.0);
    EXPECT_FLOAT_EQ(g->alpha, 1.0f);
    const std::vector<std::string> expected =
        c.firstCompletes ? std::vector<std::string>{"show requirements", "hide overlay"}
                         : std::vector<std::string>{"hide overlay"};
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Tweens, FadeTwice,
                         ::testing::Values(TwiceCase{"Immediately", 0.0, false},
                                           TwiceCase{"Midway", 0.2, false},
                                           TwiceCase{"AfterTheFirstEnded", 0.6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tweens, KillAndTheEndOfTheObjectDropTheCompletion) {
    Harness h;
    auto* kept = h.create("kept")->add<Group>();
    SceneObject* gone = h.create("gone");
    auto* doomed = gone->add<Group>();
    int calls = 0;
    const TweenHandle handle = h.runtime().tweens().fade(*kept, 0.0f, 0.2f, [&] { ++calls; });
    h.runtime().tweens().fade(*doomed, 0.0f, 0.2f, [&] { ++calls; });
    h.frame();
    h.runtime().tweens().kill(handle);
    EXPECT_FALSE(h.runtime().tweens().isRunning(handle));
    h.runtime().destroy(gone);
    h.run(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_GT(kept->alpha, 0.0f) << "a killed fade stops where it was";
}

}  // namespace
