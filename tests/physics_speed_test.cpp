// Speeds and spins the stages ask for: fast balls keep their speed up to the top speed the
// engine honours, angles stay wrapped in the bodies through hours of spinning, and a
// mirrored part turns in physics the way it is drawn.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsUnits.hpp"
#include "support/PhysicsFixture.hpp"

using namespace spin;
using spin::test::PhysicsTest;
using spin::test::Spinner;

namespace {

class FastBalls : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FastBalls, KeepTheSpeedTheyWereGiven) {
    const float speed = GetParam();
    SceneObject* b = ball("ball", {-500, 0}, rotated({speed, 0}, 10.0f), 10.0f);
    h.frame();
    h.frame();
    const float step = static_cast<float>(Time::kStep);
    EXPECT_NEAR(b->get<Body>()->velocity().length(), speed, speed * 1e-4f);
    EXPECT_NEAR((b->position() - Vec2{-500, 0}).length(), 2.0f * speed * step, 0.5f);
    EXPECT_FALSE(h.logContains("top speed"));
}

INSTANTIATE_TEST_SUITE_P(Physics, FastBalls, ::testing::Values(5000.0f, 12000.0f, 20000.0f, kMaxBodySpeed));

TEST_F(PhysicsTest, TheTopSpeedHoldsAgainstAThinWall) {
    wall("wall", {300, 0}, {4, 2000});
    for (float angle : {0.0f, 35.0f, -60.0f}) {
        SceneObject* b = ball("ball", {0, 0}, rotated({kMaxBodySpeed, 0}, angle), 5.0f);
        for (int i = 0; i < 10; ++i) {
            h.frame();
            ASSERT_LT(b->position().x, 298.0f - 5.0f + 1.0f)
                << "through the wall at frame " << i << ", " << angle;
        }
        EXPECT_LT(b->get<Body>()->velocity().x, 0.0f) << "bounced back";
        h.runtime().destroy(b);
        h.frame();
    }
}

TEST_F(PhysicsTest, ASpeedAboveTheTopIsSlowedToItAndSaidOnce) {
    SceneObject* a = ball("a", {0, 0}, {2.0f * kMaxBodySpeed, 0}, 10.0f);
    SceneObject* b = ball("b", {0, 100}, {0, 3.0f * kMaxBodySpeed}, 10.0f);
    h.frames(3);
    EXPECT_NEAR(a->get<Body>()->velocity().length(), kMaxBodySpeed, 1.0f);
    EXPECT_NEAR(b->get<Body>()->velocity().length(), kMaxBodySpeed, 1.0f);
    EXPECT_NEAR(b->get<Body>()->velocity().x, 0.0f, 1e-3f) << "slowed, not turned";
    int lines = 0;
    for (auto& l : h.log()) lines += l.find("top speed") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// ---- angles that stay wrapped -----------------------------------------------------------

TEST_F(PhysicsTest, ABodyThatSpinsForLongKeepsItsAngleWrapped) {
    SceneObject* ring = h.create("ring");
    ring->add<ArcCollider>(300.0f, 20.0f, 0.0f, 300.0f);
    ring->add<Spinner>(720.0f);
    h.run(15.0);  // thirty turns
    b2Body* body = bodyOf(ring);
    ASSERT_NE(body, nullptr);
    EXPECT_LE(std::abs(body->GetAngle()), kPi + 1e-3f);
    EXPECT_LE(std::abs(ring->localRotation()), 180.0f);
    EXPECT_NEAR(wrapDegrees(body->GetAngle() * kRadToDeg - ring->rotation()), 0.0f, 0.01f);
}

// After hours of play a ring's angle is huge unless it is wrapped; a float then resolves a
// degree or worse, the ring jerks, and balls slip through it.
TEST_F(PhysicsTest, ARingStartedAtAHugeAngleTurnsTrueAndHoldsItsBalls) {
    SceneObject* ring = h.create("ring");
    ring->setLocalRotation(1.5e7f);
    ring->add<ArcCollider>(300.0f, 10.0f, 0.0f, 360.0f);
    ring->add<Spinner>(90.0f);
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 60; ++i) {
        SceneObject* b = ball("ball", {0, 0}, rotated({3000, 0}, 6.0f * static_cast<float>(i) + 0.7f), 8.0f);
        b->get<Collider>()->setCategory(0x0002);
        b->get<Collider>()->setMask(0xfffd);
        balls.push_back(b);
    }
    h.frame();
    const float before = ring->rotation();
    h.run(1.0);
    EXPECT_NEAR(wrapDegrees(ring->rotation() - before), 90.0f, 0.05f) << "90 degrees a second, not more";
    int escaped = 0;
    for (SceneObject* b : balls) escaped += b->position().length() > 300.0f;
    EXPECT_EQ(escaped, 0);
}

// ---- mirrored parts -------------------------------------------------------------------

TEST_F(PhysicsTest, AMirroredPartTurnsInPhysicsAsItIsDrawnAndKeepsItsShape) {
    SceneObject* mirror = h.create("mirror");
    mirror->setLocalScale({-1.0f, 1.0f});
    SceneObject* part = h.create("part", mirror);
    part->setLocalPosition({200, 0});
    part->add<BoxCollider>(Vec2{100, 20})->setOffset({50, 0});
    part->add<Spinner>(90.0f);
    h.frame();
    b2Body* body = bodyOf(part);
    ASSERT_NE(body, nullptr);
    const b2Fixture* fixture = body->GetFixtureList();
    for (int i = 0; i < 30; ++i) {
        const float drawnBefore = part->worldMatrix().rotationDegrees();
        h.frame();
        const float drawnTurn = wrapDegrees(part->worldMatrix().rotationDegrees() - drawnBefore);
        ASSERT_LT(drawnTurn, 0.0f) << "mirrored, the drawing turns clockwise";
        EXPECT_NEAR(body->GetAngularVelocity() * kRadToDeg, -90.0f, 0.5f) << "frame " << i;
        EXPECT_EQ(body->GetFixtureList(), fixture) << "rebuilt at frame " << i;
    }
    // The shape is where the drawing puts it: the far end of the box.
    const Vec2 end = part->worldMatrix().apply({100, 0});
    const b2Vec2 at = physics::toMetres(end);
    EXPECT_TRUE(fixture->TestPoint(at - 0.02f * (at - body->GetPosition())));
}

}  // namespace
