// A copy of the shipped ball template, read through the components' field tables (the play
// scene makes one a shot), against its anchor from the same run: the same object tree built
// in code, every field set by hand. The ratio is what reading the fields from the file costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/GameConfig.hpp"
#include "engine/core/Engine.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"

namespace spin {
namespace {

struct Scratch {
    std::unique_ptr<Engine> engine;
    Scratch() {
        engine = std::make_unique<Engine>(
            bench::gameConfig("/tmp/spinshot-bench-template", {{"Bench", [](Scene&, Runtime&) {}}}));
        engine->start();
    }
};

// Copies and destroys `per` balls an iteration, the destruction carried out by a frame.
template <class Make>
void copies(benchmark::State& state, Make make) {
    Scratch s;
    constexpr int per = 100;
    for (auto _ : state) {
        for (int i = 0; i < per; ++i) s.engine->destroy(make(*s.engine));
        s.engine->step();
    }
    state.SetItemsProcessed(state.iterations() * per);
}

void BM_BallFromItsTemplate(benchmark::State& state) {
    copies(state, [](Engine& e) { return e.instantiate(*e.assets().loadTemplate("Templates/Ball")); });
}

// The anchor: Ball.json's tree, built in code.
void BM_Anchor_BallBuiltInCode(benchmark::State& state) {
    copies(state, [](Engine& e) {
        SceneObject* ball = e.create("Ball");
        ball->add<Image>()->sprite = e.assets().sprite("Ball");
        auto* body = ball->add<Body>(BodyType::Dynamic);
        body->setBullet(true);
        body->setFixedRotation(true);
        auto* c = ball->add<CircleCollider>(22.0f);
        c->setFriction(0.0f);
        c->setRestitution(1.0f);
        c->setCategory(2);
        c->setMask(65533);
        ball->add<ShootBall>();
        auto* trail = e.create("Trail", ball)->add<ParticleEmitter>();
        trail->rate = 36;
        trail->lifetime = {0.16f, 0.24f};
        trail->speed = {0, 10};
        trail->startSize = 40;
        trail->endSize = 8;
        trail->startColor = Color::hex(0x9fecffa0);
        trail->endColor = Color::hex(0x3fd8ff00);
        trail->sprite = e.assets().sprite("CircleParticle");
        trail->space = ParticleSpace::World;
        trail->maxParticles = 12;
        return ball;
    });
}

BENCHMARK(BM_BallFromItsTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Anchor_BallBuiltInCode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spin
