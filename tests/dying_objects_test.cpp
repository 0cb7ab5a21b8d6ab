// An object that is being destroyed hears nothing more: from the moment destroy() is asked
// for it or for an ancestor, until the destruction is carried out at the end of the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

struct Journal {
    std::vector<std::string> lines;
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};

// Notes the calls that a doomed object must no longer get, and keeps a delayed call and a
// routine going that fall due every frame.
class Ear final : public Component {
public:
    Ear(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    std::function<void(Ear&)> onFrameDo;
    std::function<void(Ear&)> onCreateDo;
    std::function<void(Ear&)> onFirstFrameDo;
    bool ticking = false;  // a delayed call and a routine, both due every frame

protected:
    void onCreate() override {
        note("create");
        if (onCreateDo) onCreateDo(*this);
    }
    void onFirstFrame() override {
        note("first");
        if (onFirstFrameDo) onFirstFrameDo(*this);
        if (ticking) {
            startRoutine("tick", tick());
            later();
        }
    }
    void onFrame() override {
        note("frame");
        if (onFrameDo) onFrameDo(*this);
    }
    void onContact(const Contact&) override { note("contact"); }
    void onDestroy() override { note("destroy"); }

private:
    void later() {
        callLater("later", 0.0f, [this] {
            note("call");
            later();
        });
    }
    Routine tick() {
        for (;;) {
            co_await NextFrame{};
            note("routine");
        }
    }
    void note(const char* what) { j_.lines.push_back(name_ + ":" + what); }
    Journal& j_;
    std::string name_;
};

}  // namespace

TEST(DyingObjects, IsBeingDestroyedSeesTheMarksOfEveryAncestor) {
    Harness h;
    SceneObject* root = h.create("root");
    SceneObject* child = h.create("child", root);
    SceneObject* grandchild = h.create("grandchild", child);
    SceneObject* other = h.create("other");
    h.frame();
    EXPECT_FALSE(grandchild->isBeingDestroyed());

    h.runtime().destroy(other, 1.0f);
    EXPECT_FALSE(other->isBeingDestroyed()) << "a destruction a second away is not under way yet";

    h.runtime().destroy(child);
    EXPECT_FALSE(root->isBeingDestroyed());
    EXPECT_TRUE(child->isBeingDestroyed());
    EXPECT_TRUE(grandchild->isBeingDestroyed()) << "marked through its parent";
    EXPECT_TRUE(grandchild->alive()) << "carried out only at the end of the frame";
}

// Who asks for the destruction, and when, within one frame.
struct SilenceCase {
    const char* name;
    // Builds the scene; returns the object whose destruction is asked for by `killer`.
    std::function<void(Harness&, Journal&, SceneObject*& victim, SceneObject*& killer)> build;
};

class Silence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(Silence, ADoomedObjectGetsNoFramesCallsOrRoutinesInThatFrameEither) {
    Journal j;
    Harness h;
    SceneObject* victim = nullptr;
    SceneObject* killer = nullptr;
    GetParam().build(h, j, victim, killer);
    h.frames(3);
    ASSERT_GT(j.count("V:routine"), 0) << "the victim ticks while alive";
    Ref<SceneObject> victimRef(victim);
    bool done = false;
    killer->get<Ear>()->onFrameDo = [&](Ear& self) {
        if (done) return;
        done = true;
        self.runtime().destroy(victimRef.get());
    };
    j.lines.clear();
    h.frame();
    EXPECT_FALSE(victimRef);
    for (const char* call : {"V:frame", "V:call", "V:routine", "C:frame", "C:call", "C:routine"})
        EXPECT_EQ(j.count(call), 0) << call;
    EXPECT_EQ(j.count("V:destroy"), 1) << "the destruction itself is carried out";
}

INSTANTIATE_TEST_SUITE_P(
    DyingObjects, Silence,
    ::testing::Values(
        // The killer comes first in tree order, so the victim's frame is still to come.
        SilenceCase{"EarlierObjectDestroysALaterOne",
                    [](Harness& h, Journal& j, SceneObject*& victim, SceneObject*& killer) {
                        killer = h.create("killer");
                        killer->add<Ear>(j, "K");
                        victim = h.create("victim");
                        victim->add<Ear>(j, "V")->ticking = true;
                        h.create("child", victim)->add<Ear>(j, "C")->ticking = true;
                    }},
        // The killer is the victim's own first component.
        SilenceCase{"ObjectDestroysItself",
                    [](Harness& h, Journal& j, SceneObject*& victim, SceneObject*& killer) {
                        victim = killer = h.create("victim");
                        victim->add<Ear>(j, "K");
                        victim->add<Ear>(j, "V")->ticking = true;
                        h.create("child", victim)->add<Ear>(j, "C")->ticking = true;
                    }},
        // A parent that destroys its child: the child's own mark is its parent's.
        SilenceCase{"ParentDestroysItself",
                    [](Harness& h, Journal& j, SceneObject*& victim, SceneObject*& killer) {
                        victim = killer = h.create("parent");
                        victim->add<Ear>(j, "K");
                        h.create("child", victim)->add<Ear>(j, "C")->ticking = true;
                        victim->add<Ear>(j, "V")->ticking = true;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DyingObjects, ACopyThatRemovesItselfInOnCreateRunsNothingMore) {
    Journal j;
    Harness h;
    Template copy{"Copy", [&](SceneObject& root) {
                      root.add<Ear>(j, "first")->onCreateDo = [](Ear& self) {
                          self.runtime().destroy(&self.object());
                      };
                      root.add<Ear>(j, "second");
                      root.runtime().create("child", &root)->add<Ear>(j, "child");
                  }};
    Ref<SceneObject> ref(h.runtime().instantiate(copy));
    h.frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"first:create", "first:destroy"}))
        << "no first frame, no frame, and the components after it are never started";
}

TEST(DyingObjects, AFirstFrameDueInTheFrameOfTheDestructionIsSkipped) {
    Journal j;
    Harness h;
    // Both start in the same frame; the killer's first frame comes first and dooms the victim.
    h.create("killer")->add<Ear>(j, "K")->onFirstFrameDo = [](Ear& self) {
        self.runtime().destroy(self.runtime().find("victim"));
    };
    h.create("victim")->add<Ear>(j, "V");
    h.frames(2);
    EXPECT_EQ(j.count("V:create"), 1);
    EXPECT_EQ(j.count("V:first"), 0);
    EXPECT_EQ(j.count("V:frame"), 0);
    EXPECT_EQ(j.count("V:destroy"), 1);
}

// ---- contacts: the play rules count each ball once and each target once ---------------

namespace {

struct Tally {
    int collected = 0;
    int ballsLeft = 100;
};

// A ball as the play rules have it: used up on its first target (which it removes), and
// retired by a time-out.
class CountingBall final : public Component {
public:
    CountingBall(Tally& t, Vec2 velocity, float timeout) : t_(t), velocity_(velocity), timeout_(timeout) {}
    std::vector<int64_t>* contactFrames = nullptr;

protected:
    void onFirstFrame() override {
        object().get<Body>()->setVelocity(velocity_);
        if (timeout_ > 0)
            callLater("DestroyObject", timeout_, [this] {
                --t_.ballsLeft;
                runtime().destroy(&object());
            });
    }
    void onContact(const Contact& c) override {
        if (contactFrames) contactFrames->push_back(runtime().time().frameCount());
        if (c.other->tag() != "GreenPoint") return;
        --t_.ballsLeft;
        ++t_.collected;
        runtime().destroy(c.other);
        runtime().destroy(&object());
    }

private:
    Tally& t_;
    Vec2 velocity_;
    float timeout_;
};

SceneObject* point(Harness& h, Vec2 at, float radius = 20.0f) {
    SceneObject* p = h.create("point");
    p->setTag("GreenPoint");
    p->setPosition(at);
    p->add<CircleCollider>(radius);
    return p;
}

SceneObject* countingBall(Harness& h, Tally& t, Vec2 at, Vec2 velocity, float timeout = 0.0f) {
    SceneObject* b = h.create("ball");
    b->setPosition(at);
    b->add<Body>(BodyType::Dynamic)->setBullet(true);
    b->add<CircleCollider>(20.0f);
    b->add<CountingBall>(t, velocity, timeout);
    return b;
}

}  // namespace

TEST(DyingObjects, OneBallTouchingTwoPointsInOneStepCollectsOne) {
    Harness h;
    Tally t;
    // Side by side across the ball's path: both are touched at the same instant.
    point(h, {200, 25});
    point(h, {200, -25});
    countingBall(h, t, {0, 0}, {1500, 0});
    h.run(0.5);
    EXPECT_EQ(t.collected, 1);
    EXPECT_EQ(t.ballsLeft, 99);
    EXPECT_EQ(h.runtime().findAllWithTag("GreenPoint").size(), 1u) << "the other point stays";
}

TEST(DyingObjects, TwoBallsHittingOnePointInOneStepCollectItOnce) {
    Harness h;
    Tally t;
    point(h, {0, 0});
    countingBall(h, t, {-200, 0}, {1500, 0});
    countingBall(h, t, {200, 0}, {-1500, 0});
    h.run(0.5);
    EXPECT_EQ(t.collected, 1);
    EXPECT_EQ(t.ballsLeft, 99) << "the second ball flies on";
}

TEST(DyingObjects, ATimeOutDueInTheFrameOfAContactRetiresTheBallOnce) {
    // First find the frame of the touch, then time the ball out in that very frame.
    int64_t touch = -1;
    {
        Harness h;
        Tally t;
        std::vector<int64_t> frames;
        point(h, {300, 0});
        countingBall(h, t, {0, 0}, {600, 0})->get<CountingBall>()->contactFrames = &frames;
        h.run(1.0);
        ASSERT_FALSE(frames.empty());
        touch = frames.front();
    }
    ASSERT_GT(touch, 2);
    Harness h;
    Tally t;
    point(h, {300, 0});
    // Scheduled on frame 1 (the first frame), a call of k steps falls due at frame 1 + k;
    // half a step short, so that rounding cannot put it a frame later.
    countingBall(h, t, {0, 0}, {600, 0},
                 (static_cast<float>(touch) - 1.5f) * static_cast<float>(Time::kStep));
    h.run(1.0);
    EXPECT_EQ(t.ballsLeft, 99);
    EXPECT_EQ(t.collected, 0) << "the time-out came first in the frame";
}
