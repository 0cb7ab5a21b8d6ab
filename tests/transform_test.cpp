// Placement: one world rotation, taken from the world matrix, for drawing, physics and code;
// re-parenting that keeps the world placement exactly; angles that stay wrapped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

void expectSameMatrix(const Affine& a, const Affine& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.c, b.c, 1e-4f);
    EXPECT_NEAR(a.d, b.d, 1e-4f);
    EXPECT_NEAR(a.tx, b.tx, 1e-2f);
    EXPECT_NEAR(a.ty, b.ty, 1e-2f);
}

struct ParentCase {
    const char* name;
    Vec2 position;
    float rotation;
    Vec2 scale;
};

// A child whose placement under the parent is a turn by a multiple of 90 degrees and a scale
// along its own axes; its world placement is then a plain turn and scale too, so moving it
// between the parent and the root can and must keep it exactly.
struct KeepCase {
    ParentCase parent;
    float childTurn;  // a multiple of 90
    Vec2 childScale;
};

class KeepWorld : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepWorld, SetParentKeepsTheWorldMatrixExactly) {
    const KeepCase& c = GetParam();
    Harness h;
    SceneObject* parent = h.create("parent");
    parent->setLocalPosition(c.parent.position);
    parent->setLocalRotation(c.parent.rotation);
    parent->setLocalScale(c.parent.scale);
    SceneObject* child = h.create("child", parent);
    child->setLocalPosition({30, -40});
    child->setLocalRotation(c.childTurn);
    child->setLocalScale(c.childScale);
    const Affine world = child->worldMatrix();
    const Affine local = child->localMatrix();

    child->setParent(nullptr, true);
    expectSameMatrix(child->worldMatrix(), world, "moved to the root");
    child->setParent(parent, true);
    expectSameMatrix(child->worldMatrix(), world, "moved back");
    expectSameMatrix(child->localMatrix(), local, "its local placement again");
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, KeepWorld,
    ::testing::Values(KeepCase{{"Plain", {0, 0}, 0, {1, 1}}, 0, {1, 1}},
                      KeepCase{{"TurnedUneven", {100, 50}, 30, {2, 1}}, 90, {0.5f, 3}},
                      KeepCase{{"UnevenQuarterTurn", {-20, 10}, 0, {2, 0.5f}}, 90, {1, 1}},
                      KeepCase{{"Mirrored", {300, 0}, 45, {-1, 1}}, 180, {2, 1}},
                      KeepCase{{"MirroredUneven", {0, -80}, -120, {1.5f, -0.5f}}, 270, {1, 2}},
                      KeepCase{{"MirroredChild", {10, 10}, 15, {3, 1}}, 90, {-1, 1}}),
    [](const auto& info) { return std::string(info.param.parent.name); });

TEST(Transforms, WorldRotationIsTheWorldMatrixsEvenWhenMirrored) {
    Harness h;
    SceneObject* mirror = h.create("mirror");
    mirror->setLocalScale({-1, 1});
    mirror->setLocalRotation(20);
    SceneObject* part = h.create("part", mirror);
    part->setLocalRotation(30);
    EXPECT_NEAR(wrapDegrees(part->rotation() - part->worldMatrix().rotationDegrees()), 0.0f, 1e-3f);
    EXPECT_NEAR(wrapDegrees(part->rotation() - (20 + 180 - 30)), 0.0f, 1e-3f) << "turned the other way";
    // Setting a world rotation gives that world rotation back, under any parent.
    for (float w : {0.0f, 45.0f, -100.0f, 179.0f}) {
        part->setRotation(w);
        EXPECT_NEAR(wrapDegrees(part->rotation() - w), 0.0f, 1e-3f) << w;
    }
    part->rotateAround({0, 0}, 30.0f);
    EXPECT_NEAR(wrapDegrees(part->rotation() - 209.0f), 0.0f, 1e-3f) << "turns by 30 in the world";
}

TEST(Transforms, AnglesStayWrappedAndTurnTrueFromAHugeStart) {
    Harness h;
    SceneObject* o = h.create("o");
    o->setLocalRotation(1.5e7f);
    EXPECT_LE(std::abs(o->localRotation()), 180.0f);
    const float start = o->localRotation();
    for (int i = 0; i < 60; ++i) o->rotate(1.5f);  // 90 degrees a second for a second
    EXPECT_NEAR(wrapDegrees(o->localRotation() - start), 90.0f, 1e-3f);
    for (int i = 0; i < 1000; ++i) o->rotateAround({100, 0}, 7.0f);
    EXPECT_LE(std::abs(o->localRotation()), 180.0f);
    o->setRotation(-540.0f);
    EXPECT_NEAR(o->localRotation(), 180.0f, 1e-3f);
}

}  // namespace
