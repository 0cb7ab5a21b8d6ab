// Painting a busy frame in software: about a thousand images (plain, sprite, turned, filled)
// and a few labels, on the 1080 x 1920 canvas the screenshots use and on a half-size one
// like the default window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backends/headless/HeadlessBackend.hpp"
#include "backends/painter/SoftwareCanvas.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "bench/GameConfig.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin {
namespace {

// One engine with a single scene that build() fills. The constructor starts it and steps it once,
// and no benchmark that shares it steps it again, so they all measure the same unchanging objects.
struct BusyScene {
    std::string folder = (std::filesystem::temp_directory_path() / "spinshot-render-bench").string();
    std::unique_ptr<Engine> engine;

    BusyScene() {
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine is created.
        std::ofstream(folder + "/dot.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            << "<circle cx='5' cy='5' r='5' fill='#ffffff'/></svg>";
        EngineConfig config;
        config.dataFolder = folder;
        config.assetFolder = SPIN_TEST_ASSET_DIR;
        config.echoLog = false;
        // The scene's callback keeps `this`, so a BusyScene has to stay at one address while its
        // engine lives; the static in scene() sees to that.
        config.scenes = {{"Bench", [this](Scene&, Runtime& rt) { build(rt); }}};
        engine = std::make_unique<Engine>(std::move(config));
        engine->start();
        engine->step();
    }

    void build(Runtime& rt) {
        // The picture lies in the temporary folder, so its path is given relative to the asset
        // folder.
        SpriteInfo info{"Dot", std::filesystem::relative(folder + "/dot.svg", SPIN_TEST_ASSET_DIR).string(),
                        48, 48};
        rt.assets().registerSprite(info);
        const Sprite dot = rt.assets().sprite("Dot");
        SceneObject* root = rt.create("Canvas");
        root->add<RectTransform>()->stretchToParent();
        root->add<Image>()->color = Color::hex(0x102030ff);
        // Even items go under the canvas and odd ones have no parent, 500 of each. Every third,
        // 334 in all, has an empty sprite instead of the dot.
        for (int i = 0; i < 1000; ++i) {
            const bool ui = i % 2 == 0;
            SceneObject* o = rt.create("Item", ui ? root : nullptr);
            auto* img = o->add<Image>();
            img->sprite = i % 3 == 0 ? Sprite{} : dot;
            img->color = Color{(i % 7) / 7.0f, (i % 11) / 11.0f, 1.0f, 0.9f};
            // Spreads the items without random numbers, so every run paints the same picture: x
            // falls in -500..499 and y in -900..899. Item 100 gives 3700 % 1000 - 500 = 200 and
            // 5300 % 1800 - 900 = 800.
            const Vec2 at{static_cast<float>((i * 37) % 1000 - 500),
                          static_cast<float>((i * 53) % 1800 - 900)};
            if (ui) {
                o->add<RectTransform>()->setFixed({0.5f, 0.5f}, at, {60, 40});
                // Only even items get here, so this picks 100 of the 500.
                if (i % 10 == 0) {
                    img->fillMethod = FillMethod::Radial360;
                    img->fillAmount = 0.7f;
                }
            } else {
                o->setPosition(at);
                // The product is taken first, then the remainder: item 29 turns by 377 % 360 = 17
                // degrees.
                o->setLocalRotation(static_cast<float>(i * 13 % 360));
            }
        }
        for (int i = 0; i < 12; ++i) {
            SceneObject* o = rt.create("Label", root);
            // Labels run from y = 800 down to 800 - 11 * 140 = -740; at 100 high, they stay 40
            // apart.
            o->add<RectTransform>()->setFixed({0.5f, 0.5f}, {0, 800.0f - i * 140.0f}, {900, 100});
            auto* t = o->add<Text>();
            t->setText("Level " + std::to_string(i + 1) + " · สวัสดี · 你好");
            t->color = Color{1, 1, 1, 1};
        }
    }
};

// Built on the first call, so a run filtered to other benchmarks doesn't pay for it, and kept
// until the program exits.
BusyScene& scene() {
    static BusyScene s;
    return s;
}

void paintFrame(benchmark::State& state, int width, int height) {
    Engine& engine = *scene().engine;
    SoftwareCanvas canvas(engine.assetStore(), engine.log(), width, height);
    DrawList list;
    // The list is built once, outside the loop, so the timing covers painting alone;
    // BM_BuildDrawList times the building.
    buildDrawList(engine, list);
    canvas.paint(list);  // textures and text made once, as in a running game
    for (auto _ : state) canvas.paint(list);
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void BM_PaintFrameFullCanvas(benchmark::State& state) { paintFrame(state, 1080, 1920); }
void BM_PaintFrameHalfWindow(benchmark::State& state) { paintFrame(state, 540, 960); }

void BM_BuildDrawList(benchmark::State& state) {
    Engine& engine = *scene().engine;
    DrawList list;
    for (auto _ : state) {
        buildDrawList(engine, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}

// The game's opening scene with balls in flight, as the default 540 x 960 window shows it:
// the frame the desktop benchmark's CPU figure is mostly made of.
void BM_PaintDemoFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "spinshot-render-bench-demo";
    HeadlessBackend backend;
    // The engine is given the backend's address, so the backend is declared first and thus
    // destroyed after it.
    Engine engine(bench::gameConfig(data.string()), &backend);
    backend.attach(engine);
    engine.start();
    // Taps fall on steps 0, 15, ... 105, eight in all, and 15 steps run from the last tap to the
    // frame that is painted.
    for (int i = 0; i < 120; ++i) {
        if (i % 15 == 0) engine.ui().tap(nullptr);
        engine.step();
    }
    SoftwareCanvas canvas(engine.assetStore(), engine.log(), 540, 960);
    DrawList list;
    buildDrawList(engine, list);
    canvas.paint(list);
    for (auto _ : state) canvas.paint(list);
    state.counters["commands"] = static_cast<double>(list.commands.size());
    // Read after the loop, so it describes the final paint, not a sum over the iterations.
    state.counters["composites"] = canvas.painter().lastCompositeCount();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_PaintDemoFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PaintFrameFullCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrameHalfWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spin
