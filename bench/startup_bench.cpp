// Cold start: from nothing to the first frame drawn, with the game's own scene list.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "backends/headless/HeadlessBackend.hpp"
#include "backends/painter/SoftwareCanvas.hpp"
#include "bench/GameConfig.hpp"
#include "engine/core/Engine.hpp"
#include "game/scenes/SceneList.hpp"

using namespace spin;

namespace {

void BM_ColdStartToFirstDrawnFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "spinshot-bench-start";
    for (auto _ : state) {
        // Everything is built and torn down inside the timed loop, so destruction counts too. The
        // backend is declared before the engine and therefore outlives it.
        HeadlessBackend backend;
        Engine engine(bench::gameConfig(data.string()), &backend);
        backend.attach(engine);
        engine.start();
        engine.step();
        SoftwareCanvas canvas(engine.assetStore(), engine.log());
        canvas.draw(engine);
        // Reading a pixel back gives the drawing a result that is used.
        benchmark::DoNotOptimize(canvas.pixel(540, 960));
    }
}
// A fixed count, in place of the library's own search for one.
BENCHMARK(BM_ColdStartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
