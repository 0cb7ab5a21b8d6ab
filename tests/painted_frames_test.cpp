// The frames a player sees, painted as the window paints them (only what changed, over what the
// last frame left, the still layers from their own copy), match the same frames painted whole
// and straight from the sprites, frame after frame, in every scene: nothing stale stays on
// screen, nothing is missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/painter/ChangedArea.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

// How far two frames are apart: the pixels that differ visibly, and the worst channel.
struct Difference {
    int visible = 0;  // pixels with a channel more than 24 levels off
    int worst = 0;
};

Difference compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 0xffu) -
                                           static_cast<int>(b[i] >> shift & 0xffu)));
        d.worst = std::max(d.worst, most);
        if (most > 24) ++d.visible;
    }
    return d;
}

struct SceneCase {
    const char* name;
    const char* scene;  // loaded after the start; empty: the entry scene
    int stage;          // for the play scene; -1: the last shipped stage
    int width, height;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class PaintedFrames : public ::testing::TestWithParam<SceneCase> {};

TEST_P(PaintedFrames, MatchTheSameFramesPaintedWhole) {
    const SceneCase& sc = GetParam();
    HarnessOptions options;
    options.scenes = gameScenes();
    options.adNetwork = HouseNetwork::factory(HouseSettings{});
    options.onStart = [](Runtime& rt) { registerGameAssets(rt); };
    Harness h(std::move(options));
    Engine& engine = h.engine();
    if (*sc.scene) {
        engine.prefs().writeInt(keys::kIsFirstTimeGameOpened, 1);
        const int stage = sc.stage > 0 ? sc.stage : countStages(engine.assets());
        writeLevelChoice(engine.prefs(), stage, true);
        engine.scenes().load(sc.scene);
    }
    const int w = sc.width, hgt = sc.height;
    SoftwarePainter window(engine.assetStore(), engine.log()), whole(engine.assetStore(), engine.log());
    whole.setReuse(false);
    std::vector<uint32_t> shown(static_cast<size_t>(w) * hgt), reference(shown.size());
    DrawList list;
    int partial = 0;
    for (int frame = 0; frame < 150; ++frame) {
        // Taps fire balls in the play scene (bursts, pops, a failed or won panel at last) and
        // move the other scenes on.
        if (frame % 12 == 5) engine.ui().tap(nullptr);
        h.frame();
        buildDrawList(engine, list);
        window.paint(list, {shown.data(), w, hgt, w * 4, true, true});
        whole.paint(list, {reference.data(), w, hgt, w * 4, true, false});
        const std::vector<PixelBox>& area = window.lastPaintedArea();
        if (area.size() != 1 || area[0] != PixelBox{0, 0, w, hgt}) ++partial;
        const Difference d = compare(shown, reference);
        ASSERT_EQ(d.visible, 0) << "frame " << frame << ": " << d.visible << " pixels differ, by up to "
                                << d.worst;
    }
    // Most frames were painted in part: the comparison saw the window's way at work.
    EXPECT_GT(partial, 100);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PaintedFrames,
                         ::testing::Values(SceneCase{"Entry", "", 0, 540, 960},
                                           SceneCase{"Menu", "MainMenu", 0, 540, 960},
                                           SceneCase{"PlayFirstStage", "GamePlay", 1, 540, 960},
                                           SceneCase{"PlayLastStage", "GamePlay", -1, 540, 960},
                                           SceneCase{"PlayLastStageFullSize", "GamePlay", -1, 1080, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

// An arc of a ring (the same at every angle) turning, a dot crossing it: only what the arc's
// rays swept is painted again, and the frames still match frames painted whole. Turning
// slowly, as a stage does, the ring's upright placement must not move by rounding alone.
TEST(PaintedFrames, ATurningArcPaintsOnlyWhatItsRaysSwept) {
    const struct {
        const char* name;
        float degreesPerFrame, growthPerFrame;
        long long mostPerFrame;  // pixels painted, the dot's own boxes included
    } cases[] = {
        {"turning fast and growing past a half turn", 7.0f, 0.006f, 410 * 410 / 4},
        {"turning as a stage does", 0.55f, 0.0f, 410 * 410 / 16},
    };
    for (const auto& tc : cases) {
        HarnessOptions options;
        options.onStart = [](Runtime& rt) { registerGameAssets(rt); };
        Harness h(std::move(options));
        SceneObject* arc = h.create("Arc");
        Image* ring = arc->add<Image>();
        ring->sprite = h.runtime().assets().sprite("Ring375");
        ring->color = Color{1, 1, 1, 1};
        ring->fillMethod = FillMethod::Radial360;
        ring->fillAmount = 0.3f;
        SceneObject* dot = h.create("Dot");
        dot->add<Image>()->color = Color{1, 0.5f, 0, 1};
        dot->setLocalScale({0.2f, 0.2f});
        constexpr int w = 540, hgt = 960;
        SoftwarePainter window(h.engine().assetStore(), h.engine().log()),
            whole(h.engine().assetStore(), h.engine().log());
        whole.setReuse(false);
        std::vector<uint32_t> shown(static_cast<size_t>(w) * hgt), reference(shown.size());
        DrawList list;
        long long painted = 0;
        for (int frame = 0; frame < 90; ++frame) {
            arc->setLocalRotation(frame * tc.degreesPerFrame);
            ring->fillAmount = 0.3f + frame * tc.growthPerFrame;
            dot->setPosition({-400.0f + frame * 9.0f, 100.0f});
            h.frame();
            buildDrawList(h.engine(), list);
            window.paint(list, {shown.data(), w, hgt, w * 4, true, true});
            whole.paint(list, {reference.data(), w, hgt, w * 4, true, false});
            const Difference d = compare(shown, reference);
            ASSERT_EQ(d.visible, 0) << tc.name << ", frame " << frame << ": " << d.visible
                                    << " pixels differ, by up to " << d.worst;
            if (frame > 20)
                for (const PixelBox& b : window.lastPaintedArea()) painted += b.area();
        }
        // The ring's box is some 410 pixels square here.
        EXPECT_LT(painted / 69, tc.mostPerFrame) << tc.name;
    }
}

// What changed between two frames, from their commands alone.
TEST(ChangedArea, IsTheBoxesOfCommandsNewGoneOrMoved) {
    const PixelBox canvas{0, 0, 1000, 1000};
    const CommandLook bg{1, canvas}, a{2, {100, 100, 200, 200}}, a2{3, {120, 100, 220, 200}},
        b{4, {150, 150, 250, 250}}, far{5, {800, 800, 820, 820}}, big{6, {100, 100, 700, 700}},
        beside{7, {705, 300, 745, 340}};
    using Looks = std::vector<CommandLook>;
    using Boxes = std::vector<PixelBox>;
    const struct {
        const char* name;
        Looks before, now;
        Boxes painted;
    } cases[] = {
        {"nothing changed", {bg, a, b}, {bg, a, b}, {}},
        {"one moved: where it was and where it is, as one", {bg, a, b}, {bg, a2, b}, {{100, 100, 220, 200}}},
        {"one came", {bg, a}, {bg, a, far}, {far.box}},
        {"one went", {bg, a, far}, {bg, a}, {far.box}},
        // The overlap shows the other one on top now.
        {"two swapped", {bg, a, b}, {bg, b, a}, {a.box}},
        {"a small box beside a large one stays apart", {bg, a}, {bg, big, beside}, {big.box, beside.box}},
        {"the background changed: everything", {bg, a}, {{9, canvas}, a}, {canvas}},
    };
    auto sorted = [](Boxes v) {
        std::sort(v.begin(), v.end(), [](const PixelBox& p, const PixelBox& q) { return p.x0 < q.x0; });
        return v;
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorted(changedArea(c.before, c.now, canvas)), sorted(c.painted)) << c.name;
    // Past a few dozen scattered boxes (a burst of particles), those near one another are
    // painted as one: still every changed pixel, in far fewer passes, and far from the
    // whole canvas.
    Looks before{bg}, now{bg};
    for (int i = 0; i < 60; ++i) now.push_back({100u + i, {i * 16, i * 16, i * 16 + 4, i * 16 + 4}});
    const Boxes gathered = changedArea(before, now, canvas);
    EXPECT_LE(gathered.size(), 32u);
    long long area = 0;
    for (const PixelBox& b : gathered) area += b.area();
    EXPECT_LT(area, canvas.area() / 4);
    for (size_t i = 1; i < now.size(); ++i)
        EXPECT_TRUE(std::any_of(gathered.begin(), gathered.end(),
                                [&](const PixelBox& b) { return intersect(b, now[i].box) == now[i].box; }))
            << "box " << i << " is not painted";
}

}  // namespace
}  // namespace spin::test
