// No ball ever leaves a closed stage: 10,000 balls at the fastest launch speed any shipped
// stage asks for, into a closed ring spinning at the fastest allowed spin and split in two by
// a thin wall. A count, not a timing. The balls fly ten at a time, about as many as a stage
// ever has in flight.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetStore.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLimits.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

namespace {

// The fastest launch of the shipped stages: from the launcher's orbit at their largest factor.
float fastestAuthoredBallSpeed(Harness& h) {
    float factor = 0.0f;
    const int stages = countStages(h.runtime().assets());
    for (int n = 1; n <= stages; ++n)
        if (const Template* t = loadStage(h.runtime(), n)) {
            SceneObject* holder = h.runtime().create("Probe");
            holder->setActive(false);
            if (auto* m = h.runtime().instantiate(*t, holder)->get<MazeScript>())
                factor = std::max(factor, m->BallShootingSpeed);
            h.runtime().destroy(holder);
        }
    return factor * stage::kLauncherRadius;
}

}  // namespace

TEST(StageStress, TenThousandFastBallsStayInsideASpinningClosedRingAndOnTheirSideOfAThinWall) {
    HarnessOptions options;
    options.onStart = registerGameAssets;
    Harness h(std::move(options));
    const float speed = std::max(fastestAuthoredBallSpeed(h), 940.0f);
    h.frame();

    constexpr int kRingRadius = 375;
    const float inner = kRingRadius - stage::kTubeThickness * 0.5f;
    auto tmpl = h.engine().assetStore().parseTemplate(
        R"({ "name": "Closed", "components": [ { "type": "MazeScript", "MazeRotatingSpeed": )" +
            std::to_string(stage::kMaxSpin) +
            R"(, "TotalNumberOfMoves": 1, "TotalTimeInSeconds": 1, "BallShootingSpeed": 2 } ],
             "children": [
               { "name": "Ring", "tag": "Maze", "components": [ { "type": "RingArc", "radius": 375, "thickness": 20 } ] },
               { "name": "Wall", "tag": "Maze", "components": [ { "type": "Wall", "length": 750, "thickness": 20 } ] } ] })",
        "stress");
    ASSERT_TRUE(tmpl);
    SceneObject* stage = h.runtime().instantiate(*tmpl);
    h.frames(2);

    constexpr int kBalls = 10000, kPerRound = 10, kFramesPerRound = 60;
    int escaped = 0, crossed = 0, fired = 0;
    Random& random = h.runtime().random();
    while (fired < kBalls) {
        std::vector<Ref<SceneObject>> balls;
        for (int i = 0; i < kPerRound && fired < kBalls; ++i, ++fired) {
            // Somewhere in the upper half of the stage's own frame, flying any way.
            const float r = random.range(70.0f, inner - stage::kBallRadius - 10.0f);
            const float a = random.range(30.0f, 150.0f);
            const Vec2 local = rotated({r, 0.0f}, a);
            SceneObject* ball = h.runtime().create("Ball");
            ball->setPosition(stage->worldMatrix().apply(local));
            auto* body = ball->add<Body>(BodyType::Dynamic);
            body->setBullet(true);
            ball->add<CircleCollider>(stage::kBallRadius);
            body->setVelocity(rotated({speed, 0.0f}, random.range(0.0f, 360.0f)));
            balls.emplace_back(ball);
        }
        for (int f = 0; f < kFramesPerRound; ++f) {
            h.frame();
            for (auto& b : balls) {
                SceneObject* ball = b.get();
                if (!ball) continue;
                const Vec2 local = stage->worldMatrix().inverse().apply(ball->position());
                if (local.length() > inner) {
                    ++escaped;
                    h.runtime().destroy(ball);
                } else if (local.y < 0.0f) {
                    ++crossed;
                    h.runtime().destroy(ball);
                }
            }
        }
        for (auto& b : balls)
            if (SceneObject* ball = b.get()) h.runtime().destroy(ball);
        h.frame();
    }
    EXPECT_EQ(fired, kBalls);
    EXPECT_EQ(escaped, 0) << "balls left the closed ring at " << speed << " units per second";
    EXPECT_EQ(crossed, 0) << "balls passed through the thin wall at " << speed << " units per second";
}
