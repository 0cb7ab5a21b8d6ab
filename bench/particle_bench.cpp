// An emitter of 2,000 live particles, per frame: the update, and the draw list that carries
// them. Anchors in the same run: the same arithmetic on a bare array (the least an update
// can cost), and 2,000 scene objects with an image each (what a particle an object would
// cost to draw).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

constexpr int kParticles = 2000;
constexpr float kDt = 1.0f / 60.0f;

struct Bench {
    fs::path dir = fs::temp_directory_path() / ("spin-particle-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;

    Bench() {
        EngineConfig config;
        config.dataFolder = dir.string();
        config.assetFolder = SPIN_TEST_ASSET_DIR;
        config.echoLog = false;
        config.scenes = {{"Bench", [](Scene&, Runtime&) {}}};
        engine = std::make_unique<Engine>(std::move(config));
        engine->start();
        engine->assets().registerSprite({"Spark", "Sprites/Effects/Sparkle.svg", 32, 32});
    }
    ~Bench() {
        engine.reset();
        fs::remove_all(dir);
    }

    // A fountain that keeps kParticles alive: a rate of kParticles per lifetime.
    ParticleEmitter& emitter() {
        auto* e = engine->create("Fountain")->add<ParticleEmitter>();
        e->maxParticles = kParticles;
        e->burst = kParticles;
        e->rate = kParticles / 2.0f;
        e->lifetime = {2.0f, 2.0f};
        e->speed = {200.0f, 600.0f};
        e->angle = {60.0f, 120.0f};
        e->gravity = {0.0f, -400.0f};
        e->startSize = 40.0f;
        e->endSize = 8.0f;
        e->startColor = Color::hex(0xffd060ff);
        e->endColor = Color::hex(0xff402000);
        e->sprite = engine->assets().sprite("Spark");
        engine->step();
        return *e;
    }
};

void BM_Emitter2000_Update(benchmark::State& state) {
    Bench b;
    ParticleEmitter& e = b.emitter();
    for (auto _ : state) e.advance(kDt, kDt);
    state.counters["particles"] = static_cast<double>(e.particles().size());
}
BENCHMARK(BM_Emitter2000_Update)->Unit(benchmark::kMicrosecond);

void BM_Emitter2000_DrawList(benchmark::State& state) {
    Bench b;
    ParticleEmitter& e = b.emitter();
    DrawList list;
    for (auto _ : state) {
        buildDrawList(*b.engine, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["particles"] = static_cast<double>(e.particles().size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_Emitter2000_DrawList)->Unit(benchmark::kMicrosecond);

// Anchor: the same motion on a bare array, with nothing around it.
void BM_Anchor_BareParticleArray(benchmark::State& state) {
    std::vector<Particle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[static_cast<size_t>(i)] = {{0, 0}, {float(i % 50), 300}, 0.0f, 1e9f};
    const Vec2 gravity{0.0f, -400.0f};
    for (auto _ : state) {
        for (Particle& p : particles) {
            p.age += kDt;
            p.velocity += gravity * kDt;
            p.position += p.velocity * kDt;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_Anchor_BareParticleArray)->Unit(benchmark::kMicrosecond);

// Anchor: 2,000 objects with an image each, as a particle an object would be drawn.
void BM_Anchor_2000ImageObjects_DrawList(benchmark::State& state) {
    Bench b;
    SceneObject* root = b.engine->create("Effects");
    const Sprite spark = b.engine->assets().sprite("Spark");
    for (int i = 0; i < kParticles; ++i) {
        SceneObject* o = b.engine->create("Particle", root);
        o->setLocalPosition({float(i % 40) * 20.0f - 400.0f, float(i / 40) * 20.0f - 500.0f});
        auto* img = o->add<Image>();
        img->sprite = spark;
        img->color = Color::hex(0xffd060ff);
    }
    b.engine->step();
    DrawList list;
    for (auto _ : state) {
        buildDrawList(*b.engine, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_Anchor_2000ImageObjects_DrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spin
