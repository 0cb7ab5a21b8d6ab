// The play scene at work: a frame with ten balls in flight on the busiest shipped stage
// (without painting and with the software painter), a restart or next-stage reload up to
// the first drawn frame, and how much faster than real time a stage plays headless (the
// busiest stage, and every shipped stage in turn).
//
// Each figure comes with its anchor from the same run: an empty scene's frame, an empty
// scene's reload, and real time itself. Frame times are thread CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/painter/SoftwareCanvas.hpp"
#include "bench/BenchTiming.hpp"
#include "bench/GameConfig.hpp"
#include "engine/core/Engine.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/SceneObject.hpp"

namespace spin {
namespace {

using bench::cpuSeconds;
using bench::percentile;
using bench::wallSeconds;

int countObjects(const SceneObject& o) {
    int n = 1;
    for (auto& c : o.children()) n += countObjects(*c);
    return n;
}

// The shipped stage with the most objects.
int busiestStage(Engine& engine) {
    int best = 1, most = -1;
    for (int n = 1; n <= countStages(engine.assets()); ++n) {
        const Template* t = engine.assets().loadTemplate("Stages/Stage" + std::to_string(n));
        if (!t) continue;
        SceneObject* copy = engine.instantiate(*t);
        const int size = countObjects(*copy);
        engine.destroy(copy);
        if (size > most) most = size, best = n;
    }
    engine.step();
    return best;
}

// A game engine on the play scene, normal mode, stage `stage` (0: the busiest).
struct Play {
    std::unique_ptr<Engine> engine;
    int stage = 1;

    explicit Play(int wanted = 0) {
        engine = std::make_unique<Engine>(bench::gameConfig("/tmp/spinshot-bench-play"));
        engine->start();
        stage = wanted > 0 ? wanted : busiestStage(*engine);
        Preferences& prefs = engine->prefs();
        prefs.writeInt(keys::kTutorial, 0);
        prefs.writeInt(keys::kCurrentLevel, stage);
        prefs.writeInt(keys::kNormalMode, 1);
        prefs.writeInt(keys::kSound, 1);
        engine->scenes().load("GamePlay");
        engine->step();
        engine->step();
    }
    Controller* controller() const { return Controller::instance.get(); }
};

int ballsInFlight(const Controller& c) {
    int n = 0;
    for (auto& child : c.StageParent->children())
        if (child->alive() && !child->destroyPending() && child->get<ShootBall>()) ++n;
    return n;
}

// Keeps ten balls flying: the level may not end (no early win, hazards forgiven) and every
// frame tops the count up, as a fast player would.
void keepTenFlying(Controller& c) {
    c.invincibilityCheck = true;
    c.totalGreenPoints = 1 << 20;
    c.shootBallDelay = 0.0f;
    while (ballsInFlight(c) < 10) c.ShootBall();
}

// Times `frames` frames; `frame` runs one.
template <class F>
std::vector<double> timeFrames(int frames, F&& frame) {
    std::vector<double> out;
    out.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t0 = cpuSeconds();
        frame();
        out.push_back(cpuSeconds() - t0);
    }
    return out;
}

void report(benchmark::State& state, const std::vector<double>& frames, const std::vector<double>& anchor) {
    const double median = percentile(frames, 0.5), p99 = percentile(frames, 0.99);
    const double anchorMedian = percentile(anchor, 0.5), anchorP99 = percentile(anchor, 0.99);
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["empty_median_ms"] = anchorMedian * 1e3;
    state.counters["empty_p99_ms"] = anchorP99 * 1e3;
    state.counters["median_x_empty"] = anchorMedian > 0 ? median / anchorMedian : 0;
    state.counters["p99_x_empty"] = anchorP99 > 0 ? p99 / anchorP99 : 0;
}

// An empty scene's frames, the anchor of the frame figures. Painted, each frame is painted
// whole, as an empty program clears its whole window every frame.
std::vector<double> emptyFrames(int frames, SoftwareCanvas* (*canvasFor)(Engine&)) {
    Engine empty(bench::gameConfig("/tmp/spinshot-bench-empty", {{"Empty", [](Scene&, Runtime&) {}}}));
    empty.start();
    empty.step();
    SoftwareCanvas* canvas = canvasFor ? canvasFor(empty) : nullptr;
    if (canvas) canvas->painter().setReuse(false);
    auto out = timeFrames(frames, [&] {
        empty.step();
        if (canvas) canvas->draw(empty);
    });
    delete canvas;
    return out;
}

constexpr int kFrames = 600;  // ten seconds of play

// Painted frames go to a canvas of `width` x `height` that keeps its pixels between frames, as a
// window's framebuffer does.
void playFrames(benchmark::State& state, bool paint, int width = 540, int height = 960) {
    static int w, h;
    w = width;
    h = height;
    auto canvasFor = [](Engine& e) { return new SoftwareCanvas(e.assetStore(), e.log(), w, h); };
    std::vector<double> frames, anchor;
    int stage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Play play;
        stage = play.stage;
        std::unique_ptr<SoftwareCanvas> canvas(paint ? canvasFor(*play.engine) : nullptr);
        if (canvas) canvas->draw(*play.engine);  // sprites drawn once, as in a running game
        state.ResumeTiming();
        auto run = timeFrames(kFrames, [&] {
            if (Controller* c = play.controller()) keepTenFlying(*c);
            play.engine->step();
            if (canvas) canvas->draw(*play.engine);
        });
        frames.insert(frames.end(), run.begin(), run.end());
        state.PauseTiming();
        auto empty = emptyFrames(kFrames, paint ? +canvasFor : nullptr);
        anchor.insert(anchor.end(), empty.begin(), empty.end());
        state.ResumeTiming();
    }
    report(state, frames, anchor);
    state.counters["stage"] = stage;
}

void BM_PlayFrameTenBalls(benchmark::State& state) { playFrames(state, false); }
void BM_PlayFrameTenBallsPainted(benchmark::State& state) {
    playFrames(state, true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_PlayFrameTenBalls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlayFrameTenBallsPainted)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A reload, from the command to the first frame drawn in the new scene: the frame that asks,
// the frame that starts the new scene, and its painting.
double reloadToFirstFrame(Engine& engine, SoftwareCanvas& canvas, const std::function<void()>& ask) {
    const double t0 = wallSeconds();
    ask();
    engine.step();
    engine.step();
    canvas.draw(engine);
    return wallSeconds() - t0;
}

void reloads(benchmark::State& state, const char* command) {
    Play play(1);
    SoftwareCanvas canvas(play.engine->assetStore(), play.engine->log(), 540, 960);
    canvas.draw(*play.engine);
    Engine empty(bench::gameConfig("/tmp/spinshot-bench-empty", {{"Empty", [](Scene&, Runtime&) {}}}));
    empty.start();
    empty.step();
    SoftwareCanvas emptyCanvas(empty.assetStore(), empty.log(), 540, 960);

    std::vector<double> times, anchor;
    double first = -1.0;
    for (auto _ : state) {
        state.PauseTiming();
        // The next stage is stage 2 each time.
        play.engine->prefs().writeInt(keys::kCurrentLevel, 1);
        state.ResumeTiming();
        const double t = reloadToFirstFrame(*play.engine, canvas, [&] {
            if (Controller* c = play.controller()) c->OnButtonClick(command);
        });
        if (first < 0) first = t;
        times.push_back(t);
        state.PauseTiming();
        play.engine->prefs().writeInt(keys::kCurrentLevel, 1);
        if (std::string(command) == "NextStage") {
            play.engine->scenes().load("GamePlay");
            play.engine->step();
            play.engine->step();
        }
        anchor.push_back(reloadToFirstFrame(empty, emptyCanvas, [&] { empty.scenes().load(0); }));
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["empty_median_ms"] = percentile(anchor, 0.5) * 1e3;
    state.counters["median_x_empty"] = percentile(times, 0.5) / std::max(1e-9, percentile(anchor, 0.5));
}

void BM_RestartToFirstDrawnFrame(benchmark::State& state) { reloads(state, "Restart"); }
void BM_NextStageToFirstDrawnFrame(benchmark::State& state) { reloads(state, "NextStage"); }
BENCHMARK(BM_RestartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextStageToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A stage played to its end without drawing, by a player who fires the moment the shot
// delay allows (at most ten minutes of game time): the frames, wall and CPU time it took.
struct PlayedToEnd {
    long frames = 0;
    double wall = 0.0, cpu = 0.0;
};
PlayedToEnd playToEnd(Play& play) {
    PlayedToEnd out;
    const double t0 = wallSeconds(), c0 = cpuSeconds();
    const long limit = 60L * 600;
    for (; out.frames < limit; ++out.frames) {
        Controller* c = play.controller();
        if (!c || !c->canShoot) break;
        c->ShootBall();
        play.engine->step();
    }
    out.wall = wallSeconds() - t0;
    out.cpu = cpuSeconds() - c0;
    return out;
}

// What the runs of one benchmark add up to, with an empty scene's frames beside them.
struct Tally {
    PlayedToEnd sum;
    std::vector<double> anchor;

    void add(const PlayedToEnd& run) {
        sum.frames += run.frames;
        sum.wall += run.wall;
        sum.cpu += run.cpu;
    }
    void addAnchor(benchmark::State& state, int frames) {
        state.PauseTiming();
        auto empty = emptyFrames(frames, nullptr);
        anchor.insert(anchor.end(), empty.begin(), empty.end());
        state.ResumeTiming();
    }
    // Simulated game time against the time it took, and the mean headless frame against the
    // empty scene's mean frame.
    void report(benchmark::State& state) const {
        const double simulated = static_cast<double>(sum.frames) / 60.0;
        double emptyMean = 0.0;
        for (double t : anchor) emptyMean += t;
        emptyMean /= static_cast<double>(std::max<size_t>(anchor.size(), 1));
        const double frameMean = sum.frames > 0 ? sum.cpu / static_cast<double>(sum.frames) : 0.0;
        state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
        // Wall time counts what other programs take from a shared machine; CPU time does not.
        state.counters["x_realtime_wall"] = sum.wall > 0 ? simulated / sum.wall : 0;
        state.counters["x_realtime_cpu"] = sum.cpu > 0 ? simulated / sum.cpu : 0;
        state.counters["frame_us"] = frameMean * 1e6;
        state.counters["empty_frame_us"] = emptyMean * 1e6;
        state.counters["frame_x_empty"] = emptyMean > 0 ? frameMean / emptyMean : 0;
    }
};

void BM_PlayStageToItsEndHeadless(benchmark::State& state) {
    Tally tally;
    int stage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Play play;
        stage = play.stage;
        state.ResumeTiming();
        const PlayedToEnd run = playToEnd(play);
        tally.add(run);
        tally.addAnchor(state, static_cast<int>(run.frames));
    }
    state.counters["stage"] = stage;
    tally.report(state);
}
BENCHMARK(BM_PlayStageToItsEndHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every shipped stage played to its end in turn, as a solver's sweep would.
void BM_PlayEveryStageToItsEndHeadless(benchmark::State& state) {
    Tally tally;
    int stages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Play probe(1);
            stages = countStages(probe.engine->assets());
        }
        state.ResumeTiming();
        for (int n = 1; n <= stages; ++n) {
            state.PauseTiming();
            Play play(n);
            state.ResumeTiming();
            tally.add(playToEnd(play));
        }
        tally.addAnchor(state, kFrames);
    }
    state.counters["stages"] = stages;
    tally.report(state);
}
BENCHMARK(BM_PlayEveryStageToItsEndHeadless)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace spin
