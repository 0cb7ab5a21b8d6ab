// The front end at work: the entry scene to the menu's first drawn frame, the menu to the
// play scene through the asynchronous load, and a menu frame with the level grid open and
// scrolling (median and p99 of thread CPU time, and the pieces of text it rasterises once
// warm, which should be none).
//
// Each figure comes with its anchors from the same run: the empty SDL2 program (bench/anchor,
// on the offscreen video driver) from its launch to its first frame shown, and its frame, a
// window cleared and presented; an empty scene loaded the same way and drawn; an empty
// scene's frame stepped and drawn. Frames are painted in software at the default window
// size, as the desktop game paints them. The loads are timed cold (every sprite drawn from
// its source, as on the first run after an install) and warm (the drawn sprites kept on
// disk, as on every later run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/painter/SoftwareCanvas.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "bench/BenchTiming.hpp"
#include "engine/core/Engine.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/StartupSplash.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

using bench::cpuSeconds;
using bench::percentile;
using bench::wallSeconds;

// An asset folder of the built assets with `stages` one-point stages of its own (none: the
// shipped ones).
const std::string& assetFolder(int stages) {
    static std::map<int, std::string> folders;
    auto& folder = folders[stages];
    if (!folder.empty()) return folder;
    if (stages == 0) return folder = SPIN_TEST_ASSET_DIR;
    folder = (fs::temp_directory_path() / ("spinshot-menu-bench-" + std::to_string(stages))).string();
    fs::remove_all(folder);
    fs::create_directories(fs::path(folder) / "Stages");
    for (auto& entry : fs::directory_iterator(SPIN_TEST_ASSET_DIR))
        if (entry.path().filename() != "Stages")
            fs::create_directory_symlink(entry.path(), fs::path(folder) / entry.path().filename());
    for (int n = 1; n <= stages; ++n)
        std::ofstream(fs::path(folder) / "Stages" / ("Stage" + std::to_string(n) + ".json"))
            << R"({ "name": "Stage)" << n << R"(", "tag": "Maze", "components": [ { "type": "MazeScript",
  "TotalNumberOfMoves": 1 } ], "children": [ { "name": "Point", "tag": "GreenPoint",
  "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] } ] })";
    return folder;
}

const std::string& spriteCache() {
    static const std::string folder = [] {
        const std::string f = (fs::temp_directory_path() / "spinshot-menu-bench-sprites").string();
        fs::remove_all(f);
        return f;
    }();
    return folder;
}

std::unique_ptr<Engine> makeEngine(SceneList scenes, int stages = 0, bool warm = false) {
    const std::string data = (fs::temp_directory_path() / "spinshot-menu-bench-data").string();
    fs::remove_all(data);
    EngineConfig c;
    c.dataFolder = data;
    c.assetFolder = assetFolder(stages);
    c.echoLog = false;
    if (warm) c.spriteCacheFolder = spriteCache();
    c.scenes = std::move(scenes);
    c.onStart = [](Runtime& rt) {
        registerGameAssets(rt);
        // A player who has been here before: no terms, no start-up chooser.
        rt.prefs().writeInt(keys::kIsFirstTimeGameOpened, 1);
        rt.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
    };
    return std::make_unique<Engine>(std::move(c));
}

SceneList emptyScenes() {
    return {{"Empty", [](Scene&, Runtime&) {}}, {"AlsoEmpty", [](Scene&, Runtime&) {}}};
}

// Steps until `arrived` says so (at most a second of frames), then draws one frame: the
// wall time it took.
double stepAndDraw(Engine& engine, SoftwareCanvas& canvas, const std::function<bool()>& arrived) {
    const double start = wallSeconds();
    for (int i = 0; i < 60 && !arrived(); ++i) engine.step();
    canvas.draw(engine);
    benchmark::DoNotOptimize(canvas.pixel(kWidth / 2, kHeight / 2));
    return wallSeconds() - start;
}

// An empty scene reached by an asynchronous load, to its first drawn frame.
double emptyLoadSeconds() {
    auto engine = makeEngine(emptyScenes());
    engine->start();
    engine->step();
    SoftwareCanvas canvas(engine->assetStore(), engine->log(), kWidth, kHeight);
    canvas.draw(*engine);
    auto load = engine->scenes().loadAsync(1);
    return stepAndDraw(*engine, canvas, [&] { return load->isDone(); });
}

// The empty SDL2 program from its launch to the end of its first frame.
double sdlAnchorStartSeconds() {
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen ") + SPIN_ANCHOR_BINARY + " --frames 1 2>/dev/null";
    const double start = wallSeconds();
    if (std::system(cmd.c_str()) != 0) return 0.0;
    return wallSeconds() - start;
}

struct LoadFigures {
    std::vector<double> ours, empty, sdl;
    void report(benchmark::State& state) const {
        const double o = percentile(ours, 0.5), e = percentile(empty, 0.5), s = percentile(sdl, 0.5);
        state.counters["ours_ms"] = o * 1e3;
        state.counters["empty_scene_ms"] = e * 1e3;
        state.counters["ratio_empty_scene"] = o / e;
        if (s > 0) {
            state.counters["sdl_anchor_start_ms"] = s * 1e3;
            state.counters["ratio_sdl_start"] = o / s;
        }
    }
};

// A warm run follows one that filled the sprite folder.
void warmUp(bool warm, bool& filled, const std::function<double()>& once) {
    if (warm && !filled) {
        once();
        filled = true;
    }
}

double entryToMenu(bool warm) {
    auto engine = makeEngine(gameScenes(), 0, warm);
    engine->start();
    SoftwareCanvas canvas(engine->assetStore(), engine->log(), kWidth, kHeight);
    // The splash's wait is a design choice, not work: it is left out.
    if (SceneObject* entry = engine->find("Canvas"))
        if (auto* splash = entry->get<StartupSplash>()) splash->splashDuration = 0.0f;
    canvas.draw(*engine);
    bool menuStarted = false;
    return stepAndDraw(*engine, canvas, [&] {
        // One frame after the menu arrives, its first frame has run.
        if (MainMenuManager::instance && menuStarted) return true;
        menuStarted = MainMenuManager::instance != nullptr;
        return false;
    });
}

void BM_EntryToMenuFirstDrawnFrame(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    static bool filled = false;
    warmUp(warm, filled, [&] { return entryToMenu(true); });
    LoadFigures f;
    for (auto _ : state) {
        f.ours.push_back(entryToMenu(warm));
        f.empty.push_back(emptyLoadSeconds());
        f.sdl.push_back(sdlAnchorStartSeconds());
    }
    f.report(state);
}
BENCHMARK(BM_EntryToMenuFirstDrawnFrame)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

double menuToPlay(bool warm) {
    auto engine = makeEngine(gameScenes(), 0, warm);
    engine->start();
    engine->scenes().load("MainMenu");
    engine->step();
    engine->step();
    SoftwareCanvas canvas(engine->assetStore(), engine->log(), kWidth, kHeight);
    canvas.draw(*engine);
    MainMenuManager::instance->OnButtonClick("HowToPlay");
    bool playStarted = false;
    return stepAndDraw(*engine, canvas, [&] {
        if (Controller::instance && playStarted) return true;
        playStarted = Controller::instance != nullptr;
        return false;
    });
}

void BM_MenuToPlaySceneAsync(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    static bool filled = false;
    warmUp(warm, filled, [&] { return menuToPlay(true); });
    LoadFigures f;
    for (auto _ : state) {
        f.ours.push_back(menuToPlay(warm));
        f.empty.push_back(emptyLoadSeconds());
        f.sdl.push_back(sdlAnchorStartSeconds());
    }
    f.report(state);
}
BENCHMARK(BM_MenuToPlaySceneAsync)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Frame times of `frames` frames, each one step with its input and one paint.
std::vector<double> frameTimes(Engine& engine, SoftwareCanvas& canvas, int frames,
                               const std::function<std::vector<InputEvent>(int)>& input) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) {
        const double start = cpuSeconds();
        engine.step(input(i));
        canvas.draw(engine);
        out.push_back(cpuSeconds() - start);
    }
    return out;
}

// The empty SDL2 program's CPU time per frame, p50 and p99 in milliseconds (0 when it gave
// none).
std::pair<double, double> sdlAnchorFrame() {
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen ") + SPIN_ANCHOR_BINARY + " --stats --frames 300 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {0, 0};
    std::string out;
    char buf[1024];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    auto after = [&](const char* label) {
        const size_t at = out.rfind(label);
        return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + std::string(label).size());
    };
    return {after("p50 "), after("p99 ")};
}

void BM_MenuFrameLevelGridScrolling(benchmark::State& state) {
    // The shipped campaign, a button for each of its stages.
    auto engine = makeEngine(gameScenes());
    engine->start();
    engine->scenes().load("MainMenu");
    engine->step();
    engine->step();
    MainMenuManager::instance->OnButtonClick("Play");
    SoftwareCanvas canvas(engine->assetStore(), engine->log(), kWidth, kHeight);
    // The wheel scrolls the grid down for a second and back up, over and over, so that every
    // frame moves it; the range it covers is reported, so that a grid that stood still cannot
    // pass for a fast one.
    ScrollView& view = *MainMenuManager::instance->levelScroll;
    float lowest = 1.0f, highest = 0.0f;
    auto wheel = [&](int frame) {
        lowest = std::min(lowest, view.verticalNormalizedPosition());
        highest = std::max(highest, view.verticalNormalizedPosition());
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.position = {0, 0};
        e.wheel = (frame / 60) % 2 == 0 ? 40.0f : -40.0f;  // a second never reaches an end
        return std::vector<InputEvent>{e};
    };
    frameTimes(*engine, canvas, 240, wheel);  // warm: every label drawn once
    lowest = 1.0f;
    highest = 0.0f;
    auto empty = makeEngine(emptyScenes());
    empty->start();
    SoftwareCanvas emptyCanvas(empty->assetStore(), empty->log(), kWidth, kHeight);
    frameTimes(*empty, emptyCanvas, 30, [](int) { return std::vector<InputEvent>{}; });

    std::vector<double> ours, anchor;
    size_t rasterised = 0;
    for (auto _ : state) {
        const size_t before = canvas.painter().textRenderCount();
        const auto times = frameTimes(*engine, canvas, 600, wheel);
        rasterised += canvas.painter().textRenderCount() - before;
        ours.insert(ours.end(), times.begin(), times.end());
        const auto emptyTimes =
            frameTimes(*empty, emptyCanvas, 600, [](int) { return std::vector<InputEvent>{}; });
        anchor.insert(anchor.end(), emptyTimes.begin(), emptyTimes.end());
    }
    const auto [sdl50, sdl99] = sdlAnchorFrame();
    state.counters["p50_ms"] = percentile(ours, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(ours, 0.99) * 1e3;
    state.counters["empty_p50_ms"] = percentile(anchor, 0.5) * 1e3;
    state.counters["empty_p99_ms"] = percentile(anchor, 0.99) * 1e3;
    state.counters["ratio_p50_empty"] = percentile(ours, 0.5) / percentile(anchor, 0.5);
    state.counters["ratio_p99_empty"] = percentile(ours, 0.99) / percentile(anchor, 0.99);
    if (sdl50 > 0) {
        state.counters["sdl_anchor_p50_ms"] = sdl50;
        state.counters["sdl_anchor_p99_ms"] = sdl99;
        state.counters["ratio_p50_sdl"] = percentile(ours, 0.5) * 1e3 / sdl50;
        state.counters["ratio_p99_sdl"] = percentile(ours, 0.99) * 1e3 / sdl99;
    }
    state.counters["text_rasterised"] = static_cast<double>(rasterised);
    state.counters["levels"] = MainMenuManager::instance->levelCount();
    state.counters["grid_travel"] = highest - lowest;
}
BENCHMARK(BM_MenuFrameLevelGridScrolling)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace spin
