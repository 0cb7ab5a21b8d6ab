// The stage tool at work on one core: the model player rating a stage and the solver proving
// it, as shots tried in copies of the game per second of CPU time (every shot the aiming
// player or the solver considers is a fork of the game and a ball's flight; the CPU time is
// this process's and its copies', kernel time included, since forking is much of the cost).
// The anchor, from the same run, is the headless frame of an empty scene in thread CPU time:
// a shot is reported as the number of such frames it costs.
//
// The stage is one from the middle of the campaign, with turning parts, orange targets and
// mines (`--benchmark_filter` and SPIN_BENCH_STAGE pick another).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "bench/BenchTiming.hpp"
#include "bench/GameConfig.hpp"
#include "tools/stage/StageProbe.hpp"
#include "tools/stage/StageRating.hpp"
#include "tools/stage/StageSolver.hpp"

namespace spin {
namespace {

using bench::cpuSeconds;

// User and system time of this process and of every copy it has waited for.
double processTreeSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    }
    return total;
}

int benchStage() {
    const char* s = std::getenv("SPIN_BENCH_STAGE");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 75;
}

// Seconds of one headless frame of an empty scene.
double emptyFrameSeconds() {
    auto engine = std::make_unique<Engine>(
        bench::gameConfig((std::filesystem::temp_directory_path() / "spinshot-stage-bench-empty").string(),
                          {{"Empty", [](Scene&, Runtime&) {}}}));
    engine->start();
    for (int i = 0; i < 60; ++i) engine->step();
    const int frames = 20000;
    const double start = cpuSeconds();
    for (int i = 0; i < frames; ++i) engine->step();
    return (cpuSeconds() - start) / frames;
}

void report(benchmark::State& state, uint64_t shots, double seconds) {
    const double perShot = seconds / static_cast<double>(shots ? shots : 1);
    const double frame = emptyFrameSeconds();
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["shots_per_cpu_s"] = 1.0 / perShot;
    state.counters["cpu_s"] = seconds;
    state.counters["empty_frame_us"] = frame * 1e6;
    state.counters["empty_frames_per_shot"] = perShot / frame;
}

void BM_RatingShotsOneCore(benchmark::State& state) {
    RatingOptions o;
    o.play.plays = 2;
    o.play.jitterMs = 100.0f;
    o.play.jobs = 1;
    o.useCache = false;
    uint64_t shots = 0;
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t before = probe::shotsTried();
        const double start = processTreeSeconds();
        const auto r = rateStages({benchStage()}, o);
        seconds += processTreeSeconds() - start;
        shots += probe::shotsTried() - before;
        benchmark::DoNotOptimize(r);
    }
    report(state, shots, seconds);
}
BENCHMARK(BM_RatingShotsOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolverShotsOneCore(benchmark::State& state) {
    SolveRun run;
    run.jobs = 1;
    run.useCache = false;
    uint64_t shots = 0;
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t before = probe::shotsTried();
        const double start = processTreeSeconds();
        const auto r = solveStages({benchStage()}, run);
        seconds += processTreeSeconds() - start;
        shots += probe::shotsTried() - before;
        benchmark::DoNotOptimize(r);
    }
    report(state, shots, seconds);
}
BENCHMARK(BM_SolverShotsOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace spin
