// End to end, with engine components only: balls fired from an orbiting launcher fly
// through a spinning stage of arc rings with a trap, a point and a hazard, as the play
// rules have them. Every ball ends exactly once, every target is counted once, no ball
// leaves the stage through a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

constexpr uint16_t kBallLayer = 0x0002;
// The outer ring: radius, and the way in (the gap between its ends), in the stage's frame.
constexpr float kOuterRadius = 380.0f;
constexpr float kOuterStart = 120.0f, kOuterSweep = 250.0f;
constexpr float kWayInMiddle = kOuterStart - (360.0f - kOuterSweep) * 0.5f;
// Half the gap, less a ball's width each side at the ring.
constexpr float kWayInHalf = (360.0f - kOuterSweep) * 0.5f + 8.0f;

struct Tally {
    SceneObject* stage = nullptr;
    int fired = 0;
    std::map<std::string, int> endings;  // by what ended the ball: a tag, or "TimeOut"
    std::map<std::string, int> removed;  // targets taken off the stage, by tag
    int touchesAfterTheEnd = 0;
    int escaped = 0;
    int ended() const {
        int n = 0;
        for (auto& [why, count] : endings) n += count;
        return n;
    }
};

// The ball's rules: used up on its first counted tag (a point or a hazard goes with it),
// retired 10 s after its first frame otherwise.
class Ball final : public Component {
public:
    Ball(Tally& t, Vec2 velocity) : t_(t), velocity_(velocity) {}

protected:
    void onFirstFrame() override {
        object().get<Body>()->setVelocity(velocity_);
        callLater("DestroyObject", 10.0f, [this] { end("TimeOut"); });
    }
    void onFrame() override {
        // Leaving the stage is fine through the outer ring's way in, never through the ring:
        // where it crossed the ring, in the stage's own frame, must lie in the way in.
        const Vec2 now = object().position();
        if (last_.length() < kOuterRadius && now.length() >= kOuterRadius) {
            const float a = last_.length(), b = now.length();
            const Vec2 crossing = last_ + (now - last_) * ((kOuterRadius - a) / (b - a));
            const Vec2 local = t_.stage->worldMatrix().inverse().apply(crossing);
            const float at = std::atan2(local.y, local.x) * kRadToDeg;
            if (std::abs(wrapDegrees(at - kWayInMiddle)) > kWayInHalf) ++t_.escaped;
        }
        last_ = now;
    }
    void onContact(const Contact& c) override {
        if (ended_) ++t_.touchesAfterTheEnd;
        const std::string tag = c.other->tag();
        if (tag != "GreenPoint" && tag != "BlackPoint" && tag != "DestroyBall") return;
        if (tag != "DestroyBall") {
            ++t_.removed[tag];
            runtime().destroy(c.other);
        }
        end(tag);
    }

private:
    void end(const std::string& why) {
        if (ended_) {
            ++t_.touchesAfterTheEnd;
            return;
        }
        ended_ = true;
        ++t_.endings[why];
        runtime().destroy(&object());
    }
    Tally& t_;
    Vec2 velocity_;
    bool ended_ = false;
    Vec2 last_{1e6f, 0.0f};  // outside until its first frame
};

class Spin final : public Component {
public:
    explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}

protected:
    void onFrame() override { object().rotate(speed_ * runtime().time().deltaTime()); }

private:
    float speed_;
};

// Orbits the centre and fires a ball at it every `every` seconds, as the launcher does.
class Launcher final : public Component {
public:
    Launcher(Tally& t, SceneObject& stageParent, float every) : t_(t), parent_(&stageParent), every_(every) {}
    int shots = 0;

protected:
    void onFrame() override {
        object().rotateAround({0, 0}, 45.0f * runtime().time().deltaTime());
        since_ += runtime().time().deltaTime();
        if (shots <= 0 || since_ < every_) return;
        since_ = 0.0f;
        --shots;
        const Vec2 at = object().position();
        Tally& t = t_;
        Template ball{"Ball", [&t, at](SceneObject& root) {
                          root.setLocalPosition(at);
                          root.add<Body>(BodyType::Dynamic)->setBullet(true);
                          auto* c = root.add<CircleCollider>(22.0f);
                          c->setCategory(kBallLayer);
                          c->setMask(static_cast<uint16_t>(~kBallLayer));
                          // Not normalised: the speed grows with the distance to the centre.
                          root.add<Ball>(t, (Vec2{0, 0} - at) * 6.0f);
                      }};
        runtime().instantiateInPlace(ball, parent_.get());
        ++t_.fired;
    }

private:
    Tally& t_;
    Ref<SceneObject> parent_;
    float every_;
    float since_ = 0.0f;
};

SceneObject* part(Harness& h, SceneObject* stage, const char* name, const char* tag, Vec2 at) {
    SceneObject* o = h.create(name, stage);
    o->setTag(tag);
    o->setLocalPosition(at);
    return o;
}

}  // namespace

TEST(StageFlight, BallsFlyThroughASpinningStageAndEveryTargetCountsOnce) {
    Harness h;
    Tally t;
    SceneObject* stageParent = h.create("StageParent");
    SceneObject* stage = h.create("Stage", stageParent);
    stage->setLocalRotation(-1.0e6f);  // long into a session
    stage->add<Spin>(-60.0f);
    // An outer ring with a way in, an inner ring with a gap, a trap shaped as an arc.
    t.stage = stage;
    part(h, stage, "Outer", "Maze", {})->add<ArcCollider>(kOuterRadius, 26.0f, kOuterStart, kOuterSweep);
    // The inner ring's way in lines up with the outer one's.
    part(h, stage, "Inner", "Maze", {})->add<ArcCollider>(225.0f, 26.0f, kWayInMiddle + 40.0f, 280.0f);
    part(h, stage, "Trap", "DestroyBall", {})->add<ArcCollider>(120.0f, 20.0f, kWayInMiddle - 35.0f, 70.0f);
    part(h, stage, "Point", "GreenPoint", rotated({300, 0}, kWayInMiddle + 30.0f))
        ->add<CircleCollider>(34.0f);
    part(h, stage, "Hazard", "BlackPoint", rotated({300, 0}, kWayInMiddle - 25.0f))
        ->add<CircleCollider>(34.0f);
    SceneObject* launcher = h.create("Launcher", stageParent);
    launcher->setPosition({0, 470});
    launcher->add<Launcher>(t, *stageParent, 0.25f)->shots = 60;

    for (int frame = 0; frame < 60 * 30 && (t.fired < 60 || t.ended() < t.fired); ++frame) h.frame();

    EXPECT_EQ(t.fired, 60);
    EXPECT_EQ(t.ended(), t.fired) << "every ball ends, once";
    EXPECT_EQ(t.touchesAfterTheEnd, 0) << "a ball that is going hears nothing more";
    EXPECT_EQ(t.escaped, 0) << "no ball went through a wall";
    EXPECT_EQ(t.endings["GreenPoint"], 1);
    EXPECT_EQ(t.endings["BlackPoint"], 1);
    EXPECT_GE(t.endings["DestroyBall"], 1) << "the trap caught some";
    EXPECT_EQ(t.removed["GreenPoint"], 1);
    EXPECT_EQ(t.removed["BlackPoint"], 1);
    EXPECT_TRUE(h.runtime().findAllWithTag("GreenPoint").empty());
    EXPECT_EQ(h.runtime().findAllWithTag("DestroyBall").size(), 1u) << "the trap stays";
    EXPECT_LE(std::abs(stage->localRotation()), 180.0f);
}
