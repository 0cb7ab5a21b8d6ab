// How a frame's cost grows with the scene: 100, 1,000 and 10,000 objects in a shallow tree
// (groups of 100), each with one per-frame component; bare, and with an image each and the
// frame's draw list built, as a window does before it paints. Google Benchmark fits the
// growth (the _BigO and _RMS lines): it should read O(N), the coefficient being the cost of
// one object, with a small RMS.
// Beside it: a scene of interface objects that do no frame work, and the look-up of a
// component by class, with their anchors from the same run (an empty scene's frame, and a
// look-up by run-time cast).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Text.hpp"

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

// 1,000 interface objects (10 panels of 100 labelled images) that only stand there: what the
// frame's lifecycle walk and layout cost for a screen at rest.
void BM_FrameWith1000StillWidgets(benchmark::State& state) {
    Engine engine(benchConfig({{"Bench", [](Scene&, Runtime& rt) {
                                    SceneObject* canvas = rt.create("Canvas");
                                    canvas->add<RectTransform>();
                                    for (int g = 0; g < 10; ++g) {
                                        SceneObject* panel = rt.create("panel", canvas);
                                        panel->add<RectTransform>();
                                        panel->add<Group>();
                                        for (int i = 0; i < 100; ++i) {
                                            SceneObject* item = rt.create("item", panel);
                                            item->add<RectTransform>()->sizeDelta = {100, 40};
                                            item->add<Image>();
                                            item->add<Text>()->setText("label");
                                        }
                                    }
                                }}}));
    engine.start();
    engine.step();
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000StillWidgets)->Unit(benchmark::kMicrosecond);

// The anchor of the frame figures: a frame of a scene with nothing in it.
void BM_FrameOfEmptyScene(benchmark::State& state) {
    Engine engine(benchConfig({{"Empty", [](Scene&, Runtime&) {}}}));
    engine.start();
    engine.step();
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_FrameOfEmptyScene)->Unit(benchmark::kMicrosecond);

// A button's object as the interface builds them: the look-ups find the button, the
// rectangle, a label (a class others derive from) and miss a scroll view.
struct LookUp {
    Engine engine{benchConfig({{"Bench", [](Scene&, Runtime& rt) {
                                    SceneObject* o = rt.create("Button");
                                    o->add<RectTransform>();
                                    o->add<Group>();
                                    o->add<Image>();
                                    o->add<Text>();
                                    o->add<Button>();
                                }}})};
    SceneObject* object = nullptr;
    LookUp() {
        engine.start();
        object = engine.find("Button");
    }
};

void BM_GetComponent(benchmark::State& state) {
    LookUp l;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.object->get<Button>());
        benchmark::DoNotOptimize(l.object->get<RectTransform>());
        benchmark::DoNotOptimize(l.object->get<Text>());
        benchmark::DoNotOptimize(l.object->get<ScrollView>());
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_GetComponent);

template <class T>
T* castScan(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
}

// The anchor: the same four look-ups as a scan with a run-time cast of each component.
void BM_GetComponentByRuntimeCast(benchmark::State& state) {
    LookUp l;
    for (auto _ : state) {
        benchmark::DoNotOptimize(castScan<Button>(*l.object));
        benchmark::DoNotOptimize(castScan<RectTransform>(*l.object));
        benchmark::DoNotOptimize(castScan<Text>(*l.object));
        benchmark::DoNotOptimize(castScan<ScrollView>(*l.object));
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_GetComponentByRuntimeCast);

}  // namespace
