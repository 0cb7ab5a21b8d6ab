// Collision layers: a category and a mask per collider decide who touches whom. Balls pass
// through each other, effects through everything.
#include <gtest/gtest.h>

#include <string>

#include "support/PhysicsFixture.hpp"

using namespace spin;
using spin::test::ContactLog;
using spin::test::Listener;
using spin::test::PhysicsTest;

namespace {

// Sets category and mask bits on the colliders of a ball and a wall, or of two balls, runs the
// world and reads contacts and motion to see whether they met. Two colliders meet only when each
// one's mask holds the other's category, so the table of cases clears the bit on one side at a
// time. Layers are set before the first step, and the last test changes a mask again in
// mid-flight.
constexpr uint16_t kBalls = 0x0002;
constexpr uint16_t kWalls = 0x0004;

struct LayerCase {
    const char* name;
    uint16_t ballCategory, ballMask, wallCategory, wallMask;
    bool touch;
};

class Layers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, DecideWhetherABallMeetsAWall) {
    const LayerCase& c = GetParam();
    ContactLog log;
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    w->get<Collider>()->setCategory(c.wallCategory);
    w->get<Collider>()->setMask(c.wallMask);
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->get<Collider>()->setCategory(c.ballCategory);
    b->get<Collider>()->setMask(c.ballMask);
    b->add<Listener>(log);
    h.run(0.5);
    EXPECT_EQ(log.contacts.size(), c.touch ? 1u : 0u);
    EXPECT_EQ(b->get<Body>()->velocity().x < 0.0f, c.touch) << "bounced back";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Layers,
    ::testing::Values(LayerCase{"Defaults", 0x0001, 0xffff, 0x0001, 0xffff, true},
                      LayerCase{"BallLayerMeetsWalls", kBalls, 0xffff & ~kBalls, kWalls, 0xffff, true},
                      LayerCase{"BallMasksWallsOut", kBalls, 0xffff & ~kWalls, kWalls, 0xffff, false},
                      LayerCase{"WallMasksBallsOut", kBalls, 0xffff, kWalls, 0xffff & ~kBalls, false},
                      LayerCase{"EffectMeetsNothing", kBalls, 0x0000, kWalls, 0xffff, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BallsOfOneLayerFlyThroughEachOther) {
    ContactLog log;
    SceneObject* a = ball("a", {-200, 0}, {1200, 0});
    SceneObject* b = ball("b", {200, 0}, {-1200, 0});
    for (SceneObject* o : {a, b}) {
        o->get<Collider>()->setCategory(kBalls);
        o->get<Collider>()->setMask(0xffff & ~kBalls);
        o->add<Listener>(log);
    }
    EXPECT_EQ(a->get<Collider>()->category(), kBalls);
    EXPECT_EQ(a->get<Collider>()->mask(), 0xffff & ~kBalls);
    h.run(0.5);
    EXPECT_TRUE(log.contacts.empty());
    // Unhindered, each flies 1200 * 0.5 = 600 units, so a goes from -200 to about 400, well past
    // where they would have met.
    EXPECT_GT(a->position().x, 300.0f);
    EXPECT_LT(b->position().x, -300.0f);
}

TEST_F(PhysicsTest, ChangingALayerTakesEffectAtTheNextStep) {
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->get<Collider>()->setMask(0);
    // Three frames take the ball 60 units, still short of the wall's near face at 190, so the new
    // mask is in place before they could touch.
    h.frames(3);
    b->get<Collider>()->setMask(0xffff);
    h.run(0.5);
    EXPECT_LT(b->get<Body>()->velocity().x, 0.0f);
    (void)w;
}

}  // namespace
