// Routines and delayed calls in game time and real time.
#include <gtest/gtest.h>

#include "platform/ui/Group.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {
class Host final : public Component {};

// The counter tells how far the routine got: 1 means it is waiting, 2 means the wait ended.
// `steps` is a reference held in the coroutine, so the caller's variable must live as long as the
// routine can still resume.
Routine waitThen(bool realTime, float seconds, int& steps) {
    ++steps;
    // The flag picks the clock: real seconds ignore the time scale, game seconds are stretched or
    // stopped by it.
    if (realTime)
        co_await WaitRealSeconds{seconds};
    else
        co_await WaitSeconds{seconds};
    ++steps;
}
}  // namespace

struct WaitCase {
    const char* name;
    bool realTime;
    float timeScale;
    double runFor;
    bool finished;
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

// The wait is 2.2 s in every case, so the cases run just short of it (2.1) or just past it (2.25)
// on the clock they test. The scale is set before the routine starts, so the whole wait runs under
// it.
TEST_P(RoutineWaits, FinishOnlyWhenTheirClockHasRun) {
    const WaitCase& c = GetParam();
    Harness h;
    auto* host = h.create("host")->add<Host>();
    h.runtime().time().setTimeScale(c.timeScale);
    int steps = 0;
    host->startRoutine("wait", waitThen(c.realTime, 2.2f, steps));
    EXPECT_EQ(steps, 1) << "the first step runs at once";
    h.run(c.runFor);
    EXPECT_EQ(steps == 2, c.finished);
}

// At half speed 4.5 s of running gives 4.5 * 0.5 = 2.25 game seconds, just over 2.2. At scale 0
// even 10 s give none, yet a real wait still ends after 2.25. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, RoutineWaits,
                         ::testing::Values(WaitCase{"game_time_runs", false, 1.0f, 2.25, true},
                                           WaitCase{"game_time_not_yet", false, 1.0f, 2.1, false},
                                           WaitCase{"game_time_frozen", false, 0.0f, 10.0, false},
                                           WaitCase{"game_time_half_speed", false, 0.5f, 4.5, true},
                                           WaitCase{"real_time_ignores_scale", true, 0.0f, 2.25, true},
                                           WaitCase{"real_time_not_yet", true, 0.0f, 2.1, false}),
                         [](const auto& info) { return info.param.name; });

TEST(Routines, StopByNameAndHandle) {
    Harness h;
    auto* host = h.create("host")->add<Host>();
    int a = 0, b = 0;
    // The counter comes in as a parameter because parameters are kept in the coroutine's own
    // frame, while captures stay in the lambda object.
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    RoutineHandle ha = host->startRoutine("a", loop(a));
    host->startRoutine("b", loop(b));
    h.frames(2);
    host->stopRoutine(ha);
    host->stopRoutine("b");
    // The counts are taken after both stops, so the check does not depend on how many steps two
    // frames gave.
    const int a0 = a, b0 = b;
    h.frames(3);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    EXPECT_FALSE(host->isRoutineRunning(ha));
}

TEST(Routines, EndWithTheirObject) {
    Harness h;
    SceneObject* o = h.create("host");
    auto* host = o->add<Host>();
    int n = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    host->startRoutine("loop", loop(n));
    h.runtime().destroy(o);
    // One frame is allowed for the removal to take effect; the count is read only after it.
    h.frame();
    const int after = n;
    h.frames(3);
    EXPECT_EQ(n, after);
    // An unchanged counter could also mean a routine that is merely suspended, so the scheduler
    // must hold none at all.
    EXPECT_EQ(h.engine().scheduler().routineCount(), 0u);
}

TEST(DelayedCalls, RunOnceAfterTheirDelayAndCanBeCancelled) {
    Harness h;
    auto* host = h.create("host")->add<Host>();
    int delay = 0, cancelled = 0;
    host->callLater("Delay", 0.2f, [&] { ++delay; });
    host->callLater("Other", 0.2f, [&] { ++cancelled; });
    EXPECT_TRUE(host->isCallPending("Delay"));
    host->cancelCall("Other");
    h.run(0.1);
    EXPECT_EQ(delay, 0);
    // 0.1 + 0.15 = 0.25 s, past the delay of 0.2. The further second below shows that the call
    // does not repeat.
    h.run(0.15);
    EXPECT_EQ(delay, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(host->isCallPending("Delay"));
    h.run(1.0);
    EXPECT_EQ(delay, 1);
}

TEST(DelayedCalls, StandStillAtTimeScaleZeroAndDieWithTheirComponent) {
    Harness h;
    SceneObject* o = h.create("host");
    auto* host = o->add<Host>();
    int n = 0;
    host->callLater("x", 0.1f, [&] { ++n; });
    // The scale drops after the call was asked for, so a call already pending must stand still
    // too.
    h.runtime().time().setTimeScale(0.0f);
    h.run(1.0);
    EXPECT_EQ(n, 0);
    h.runtime().destroy(o);
    // With the clock running again, a call that outlived its component would come due within this
    // second.
    h.runtime().time().setTimeScale(1.0f);
    h.run(1.0);
    EXPECT_EQ(n, 0);
}

TEST(Tweens, FadeReachesItsTargetThenCallsBack) {
    Harness h;
    auto* g = h.create("panel")->add<Group>();
    g->alpha = 1.0f;
    bool done = false;
    h.runtime().tweens().fade(*g, 0.0f, 0.5f, [&] { done = true; });
    h.run(0.25);
    // Half of the 0.5 s has gone, so alpha is about 0.5. At 60 frames a second one frame moves it
    // by about 0.033, which the tolerance covers.
    EXPECT_NEAR(g->alpha, 0.5f, 0.05f);
    EXPECT_FALSE(done);
    // The total is now 0.55 s, past the end: alpha must stop exactly at the target and not run
    // below it.
    h.run(0.3);
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    EXPECT_TRUE(done);
}

namespace {
class FrameHook final : public Component {
public:
    std::function<void(FrameHook&)> fn;

protected:
    void onFrame() override {
        // The hook is emptied before it is called, so it runs in one frame only, and the function
        // being run lives in `f` even if its body sets `fn` again.
        if (auto f = std::exchange(fn, {})) f(*this);
    }
};
}  // namespace

TEST(Routines, WorkStartedInsideAFrameCountsFromTheNextOne) {
    Harness h;
    auto* hook = h.create("host")->add<FrameHook>();
    int64_t startedAt = -1, resumedAt = -1, calledAt = -1;
    hook->fn = [&](FrameHook& self) {
        startedAt = self.runtime().time().frameCount();
        // This lambda is a temporary that is gone before the next frame resumes the coroutine.
        // Everything used after the co_await is therefore passed as a parameter; a capture would
        // dangle.
        self.startRoutine("next", [](FrameHook& s, int64_t& out) -> Routine {
            co_await NextFrame{};
            out = s.runtime().time().frameCount();
        }(self, resumedAt));
        self.callLater("half", 0.5f, [&] { calledAt = self.runtime().time().frameCount(); });
    };
    // 40 frames leave room for the call that is due 30 frames after the start.
    h.frames(40);
    EXPECT_EQ(resumedAt, startedAt + 1);
    EXPECT_EQ(calledAt, startedAt + 30) << "0.5 s is 30 frames after the frame that asked";
}

TEST(Time, ABrokenTimeScaleStandsTheGameStill) {
    Harness h;
    for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
        h.runtime().time().setTimeScale(bad);
        // NaN equals nothing, itself included, so this also fails if a NaN were kept.
        EXPECT_EQ(h.runtime().time().timeScale(), 0.0f);
    }
}
