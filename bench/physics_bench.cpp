// The physics step of a stage-like world: two rings with gaps, 24 walls and 24 points turning
// together, 10 balls in flight. Our PhysicsWorld (sync, kinematic follow, write-back, contact
// recording and delivery) against a raw Box2D step of the same shapes built directly.
//
// Instructions, which the shared machines measure steadily where time wanders: set
// SPIN_BENCH_STEPS=N to run each world exactly N steps, count with
//   valgrind --tool=callgrind --callgrind-out-file=F build/bench/spinshot_bench
//       --benchmark_filter=BM_PhysicsStep_BodyPerCollider   (one line)
// and take the difference of two runs (say N = 300 and 900) over their difference in steps:
// the cost of one step, without the set-up. The same for BM_PhysicsStep_RawBox2d.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/physics/ColliderGeometry.hpp"
#include "engine/physics/PhysicsUnits.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpin = 60.0f;  // degrees per second
constexpr int kBalls = 10;

// The stage's colliders, in the stage's frame; `add` puts each on a new child object.
template <class Add>
void buildStage(Add&& add) {
    add(Vec2{}, [](SceneObject& o) { o.add<ArcCollider>(450.0f, 24.0f, 20.0f, 320.0f); });
    add(Vec2{}, [](SceneObject& o) { o.add<ArcCollider>(260.0f, 24.0f, 200.0f, 300.0f); });
    for (int i = 0; i < 24; ++i) {
        const float a = 15.0f * static_cast<float>(i);
        add(rotated({360.0f, 0.0f}, a), [a](SceneObject& o) { o.add<BoxCollider>(Vec2{40.0f, 8.0f}, a); });
        add(rotated({320.0f, 0.0f}, a + 7.5f), [](SceneObject& o) { o.add<CircleCollider>(14.0f); });
    }
}

Vec2 ballStart(int i) {
    return rotated({120.0f + 8.0f * static_cast<float>(i), 0.0f}, 36.0f * static_cast<float>(i));
}
Vec2 ballVelocity(int i) { return rotated({1800.0f, 0.0f}, 36.0f * static_cast<float>(i) + 50.0f); }

struct OurWorld {
    fs::path dir;
    std::unique_ptr<Engine> engine;
    SceneObject* stage = nullptr;

    // explicitBody: the stage root carries one kinematic Body and every collider is a shape
    // of it; otherwise every collider follows its own object with a body of its own.
    explicit OurWorld(bool explicitBody) {
        dir = fs::temp_directory_path() / ("spin-physics-bench-" + std::to_string(::getpid()));
        EngineConfig config;
        config.dataFolder = dir.string();
        config.echoLog = false;
        config.scenes = {{"Bench", [](Scene&, Runtime&) {}}};
        engine = std::make_unique<Engine>(std::move(config));
        engine->start();
        stage = engine->create("Stage");
        if (explicitBody) stage->add<Body>(BodyType::Kinematic);
        buildStage([&](Vec2 at, auto&& addCollider) {
            SceneObject* o = engine->create("Part", stage);
            o->setLocalPosition(at);
            addCollider(*o);
        });
        for (int i = 0; i < kBalls; ++i) {
            SceneObject* b = engine->create("Ball");
            b->setPosition(ballStart(i));
            auto* body = b->add<Body>(BodyType::Dynamic);
            body->setBullet(true);
            body->setVelocity(ballVelocity(i));
            b->add<CircleCollider>(20.0f);
        }
        engine->physics().step(kDt);
    }
    ~OurWorld() {
        engine.reset();
        fs::remove_all(dir);
    }
    void step() {
        stage->rotate(kSpin * kDt);
        engine->physics().step(kDt);
    }
};

// The same shapes, straight into Box2D: one kinematic body turning at a set speed.
struct RawWorld {
    b2World world{b2Vec2(0.0f, 0.0f)};
    b2Body* stage = nullptr;
    std::unique_ptr<OurWorld> shapes;  // only to describe the colliders the same way

    RawWorld() {
        world.SetAllowSleeping(false);
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.angularVelocity = kSpin * kDegToRad;
        stage = world.CreateBody(&def);
        shapes = std::make_unique<OurWorld>(false);
        for (auto& part : shapes->stage->children()) {
            const Collider* c = part->get<Collider>();
            physics::Geometry g = physics::buildGeometry(*c, part->localMatrix());
            for (auto& piece : g.pieces) addPiece(stage, piece, c->friction(), c->restitution(), 1.0f);
        }
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.bullet = true;
            bd.position = physics::toMetres(ballStart(i));
            bd.linearVelocity = physics::toMetres(ballVelocity(i));
            b2Body* b = world.CreateBody(&bd);
            physics::ShapePiece ball;
            ball.circle = true;
            ball.radius = 0.2f;
            addPiece(b, ball, 0.2f, 1.0f, 1.0f);
        }
        shapes.reset();
    }
    static void addPiece(b2Body* body, const physics::ShapePiece& piece, float friction, float restitution,
                         float density) {
        b2FixtureDef fd;
        fd.friction = friction;
        fd.restitution = restitution;
        fd.restitutionThreshold = 0.05f;
        fd.density = density;
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (piece.circle) {
            circle.m_p.Set(piece.centre.x, piece.centre.y);
            circle.m_radius = piece.radius;
            fd.shape = &circle;
        } else {
            b2Vec2 pts[b2_maxPolygonVertices];
            for (size_t i = 0; i < piece.points.size(); ++i) pts[i].Set(piece.points[i].x, piece.points[i].y);
            polygon.Set(pts, static_cast<int>(piece.points.size()));
            fd.shape = &polygon;
        }
        body->CreateFixture(&fd);
    }
    void step() { world.Step(kDt, 8, 3); }
};

int fixtureCount(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// SPIN_BENCH_STEPS fixes the number of steps (for counting instructions, above).
void fixedSteps(benchmark::internal::Benchmark* b) {
    if (const char* steps = std::getenv("SPIN_BENCH_STEPS")) b->Iterations(std::atoll(steps));
}

void BM_PhysicsStep_OneStageBody(benchmark::State& state) {
    OurWorld w(true);
    for (auto _ : state) w.step();
    state.counters["fixtures"] = fixtureCount(w.engine->physics().box2d());
    state.counters["bodies"] = static_cast<double>(w.engine->physics().bodyCount());
}
BENCHMARK(BM_PhysicsStep_OneStageBody)->Apply(fixedSteps);

void BM_PhysicsStep_BodyPerCollider(benchmark::State& state) {
    OurWorld w(false);
    for (auto _ : state) w.step();
    state.counters["fixtures"] = fixtureCount(w.engine->physics().box2d());
    state.counters["bodies"] = static_cast<double>(w.engine->physics().bodyCount());
}
BENCHMARK(BM_PhysicsStep_BodyPerCollider)->Apply(fixedSteps);

void BM_PhysicsStep_RawBox2d(benchmark::State& state) {
    RawWorld w;
    for (auto _ : state) w.step();
    state.counters["fixtures"] = fixtureCount(w.world);
    state.counters["bodies"] = w.world.GetBodyCount();
}
BENCHMARK(BM_PhysicsStep_RawBox2d)->Apply(fixedSteps);

}  // namespace
}  // namespace spin
