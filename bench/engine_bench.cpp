// How a frame's cost grows with the scene: 100, 1,000 and 10,000 objects in a shallow tree
// (groups of 100), each with one per-frame component; bare, and with an image each and the
// frame's draw list built, as a window does before it paints. Google Benchmark fits the
// growth (the _BigO and _RMS lines): it should read O(N), the coefficient being the cost of
// one object, with a small RMS.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "art/SpriteCatalog.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

using namespace spin;

namespace {

class Spin final : public Component {
protected:
    void onFrame() override { object().rotate(30.0f * runtime().time().deltaTime()); }
};

EngineConfig benchConfig(SceneList scenes) {
    EngineConfig c;
    c.dataFolder = (std::filesystem::temp_directory_path() / "spinshot-bench").string();
    c.assetFolder = SPIN_TEST_ASSET_DIR;
    c.echoLog = false;
    c.scenes = std::move(scenes);
    c.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); };
    return c;
}

void frames(benchmark::State& state, bool drawn) {
    const int n = static_cast<int>(state.range(0));
    Engine engine(benchConfig({{"Bench", [n, drawn](Scene&, Runtime& rt) {
                                    const Sprite point = rt.assets().sprite("GreenPoint");
                                    for (int g = 0; g < n / 100; ++g) {
                                        SceneObject* group = rt.create("group");
                                        group->setPosition({static_cast<float>(g % 10) * 90.0f - 450.0f,
                                                            static_cast<float>(g / 10) * 15.0f - 750.0f});
                                        for (int i = 0; i < 100; ++i) {
                                            SceneObject* o = rt.create("item", group);
                                            o->setLocalPosition({static_cast<float>(i % 10) * 8.0f, 0.0f});
                                            o->add<Spin>();
                                            if (drawn) o->add<Image>()->sprite = point;
                                        }
                                    }
                                }}}));
    engine.start();
    engine.step();
    DrawList list;
    for (auto _ : state) {
        engine.step();
        if (drawn) buildDrawList(engine, list);
    }
    if (drawn) state.counters["commands"] = static_cast<double>(list.commands.size());
    state.SetComplexityN(n);
}

void BM_FrameGrowth(benchmark::State& state) { frames(state, false); }
void BM_FrameGrowthDrawn(benchmark::State& state) { frames(state, true); }

BENCHMARK(BM_FrameGrowth)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGrowthDrawn)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
