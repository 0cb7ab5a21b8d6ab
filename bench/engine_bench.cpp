// Frame cost of the engine core: the lifecycle loop over a scene of many objects.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.hpp"
#include "platform/SceneObject.hpp"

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
    return c;
}

// 1,000 objects in a shallow tree (10 groups of 100), each with one per-frame component.
void BM_FrameWith1000Objects(benchmark::State& state) {
    Engine engine(benchConfig({{"Bench", [](Scene&, Runtime& rt) {
                                    for (int g = 0; g < 10; ++g) {
                                        SceneObject* group = rt.create("group");
                                        for (int i = 0; i < 100; ++i) rt.create("item", group)->add<Spin>();
                                    }
                                }}}));
    engine.start();
    engine.step();
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
