// The canvas in the screen's shape: its size for each window, the safe insets, rectangles
// anchored to the real edges or kept centred, the places that change with a wide screen,
// and a screenshot of the whole canvas.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/SvgRaster.hpp"
#include "game/ui/AdjustWhileHidden.hpp"
#include "game/ui/SafeArea.hpp"
#include "game/ui/ShapeLayout.hpp"
#include "platform/Screen.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/RunGame.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin {
namespace {

// The window sizes the game is laid out and looked at for.
struct Window {
    // The window's size in pixels, then the canvas it must give in canvas units.
    int w, h;
    Vec2 canvas;
    bool wide;
};
// The side that fits tightest keeps its design length and the other grows. 390x844 is narrower
// than 1080:1920, so the width stays 1080 and the height is 844 * 1080 / 390 = 2337. 1366x768 is
// wider, so the height stays 1920 and the width is 1366 * 1920 / 768 = 3415. Results are whole
// units: 3413.3 becomes 3413.
constexpr Window kWindows[] = {
    {390, 844, {1080, 2337}, false},    // a tall phone
    {540, 960, {1080, 1920}, false},    // the design's own shape
    {1080, 1920, {1080, 1920}, false},  // the same, at full size
    {1366, 768, {3415, 1920}, true},    // a landscape desktop
    {1920, 1080, {3413, 1920}, true},
};

TEST(ScreenShape, KeepsTheDesignWidthOnTallScreensAndItsHeightOnWideOnes) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        const ScreenShape s = ScreenShape::forOutput(w.w, w.h);
        EXPECT_EQ(s.size, w.canvas);
        EXPECT_EQ(s.wide(), w.wide);
        EXPECT_GE(s.size.x, kCanvasWidth) << "the design area always fits";
        EXPECT_GE(s.size.y, kCanvasHeight);
    }
    // A 4:3 screen is landscape but keeps the tall layout, centred: the HUD beside the stage
    // would not clear its orbit.
    EXPECT_FALSE(ScreenShape::forOutput(1024, 768).wide());
    // 1280x800 is 1.6 to 1 and counts as wide, while 1024x768 at 1.33 does not; the limit lies
    // between them.
    EXPECT_TRUE(ScreenShape::forOutput(1280, 800).wide());
    // Nothing to shape (a window not yet shown): the design area.
    EXPECT_EQ(ScreenShape::forOutput(0, 0).size, (Vec2{kCanvasWidth, kCanvasHeight}));
}

// One pixel here is 1080 / 390 = 2.77 units, so 47 pixels at the top become about 130 units and 34
// at the bottom about 94.
TEST(ScreenShape, SafeInsetsGoFromPixelsToCanvasUnitsAndNeverBelowNothing) {
    const ScreenShape s = ScreenShape::forOutput(390, 844, {47, 0, 34, -5});
    const float unitsPerPixel = 1080.0f / 390.0f;
    EXPECT_NEAR(s.safe.top, 47 * unitsPerPixel, 0.01f);
    EXPECT_NEAR(s.safe.bottom, 34 * unitsPerPixel, 0.01f);
    EXPECT_EQ(s.safe.left, 0.0f);
    const Rect r = s.safeRect();
    // The origin is the middle of the canvas and y points up. The top edge is 2337 / 2 - 130.2 =
    // 1038.3, and the bottom edge is -1168.5 + 94.2 = -1074.3.
    EXPECT_NEAR(r.y + r.h, s.size.y * 0.5f - s.safe.top, 0.01f);
    EXPECT_NEAR(r.y, -s.size.y * 0.5f + s.safe.bottom, 0.01f);
}

class ShapedCanvas : public ::testing::Test {
protected:
    // The frame after the resize gives the layout its chance to follow, so callers can measure
    // straight away.
    void shape(int w, int h) {
        h_.engine().setOutputSize(w, h);
        h_.frame();
    }
    // Only two opposite corners are transformed. That is enough for boxes that are moved or scaled
    // up or down, but a rotated box would give a wrong rectangle.
    Rect worldRect(SceneObject& o) {
        const Rect& r = o.get<RectTransform>()->rect();
        const Vec2 lo = o.worldMatrix().apply({r.x, r.y}), hi = o.worldMatrix().apply({r.x + r.w, r.y + r.h});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    test::Harness h_;
};

TEST_F(ShapedCanvas, RootsFillTheCanvasEdgeAnchorsFollowItAndCentredBoxesKeepTheirSize) {
    SceneObject* root = test::uiRoot(h_);
    SceneObject* top = h_.create("TopBar", root);
    top->add<RectTransform>()->setFixed({0.5f, 1.0f}, {0, -50}, {300, 100});
    SceneObject* card = test::uiBox(h_, "Card", root, {}, {900, 1300});
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        shape(w.w, w.h);
        EXPECT_EQ(h_.runtime().screen().size, w.canvas);
        EXPECT_EQ(root->get<RectTransform>()->size(), w.canvas);
        // `y` is the bar's bottom edge and 100 its height. The bar's middle hangs 50 below the
        // canvas top, so on a canvas 1920 high it lies at 910 and the upper edge at 960.
        EXPECT_NEAR(worldRect(*top).y + 100, w.canvas.y * 0.5f, 0.01f) << "at the real top";
        EXPECT_EQ(card->get<RectTransform>()->size(), (Vec2{900, 1300}));
        EXPECT_EQ(card->worldMatrix().apply({0, 0}), (Vec2{0, 0}));
    }
}

TEST_F(ShapedCanvas, ASafeAreaKeepsClearOfTheInsets) {
    test::HarnessOptions o;
    o.safeInsets = {47, 0, 34, 0};
    // Insets are given when a harness is built, so the notched screen needs one of its own. The
    // fixture's harness covers the case without insets, where the safe area is the whole canvas.
    test::Harness notched(o);
    for (test::Harness* h : {&h_, &notched}) {
        SceneObject* safe = h->create("Safe", test::uiRoot(*h));
        safe->add<RectTransform>();
        safe->add<SafeArea>();
        // The size changes after the safe area exists, so the component has to follow the change
        // and not just its first shape.
        h->engine().setOutputSize(390, 844);
        h->frame();
        h->frame();
        const ScreenShape& s = h->runtime().screen();
        const Rect r = worldRect(*safe);
        EXPECT_NEAR(r.y + r.h, s.size.y * 0.5f - s.safe.top, 0.01f);
        EXPECT_NEAR(r.y, -s.size.y * 0.5f + s.safe.bottom, 0.01f);
        EXPECT_EQ(r.w, 1080.0f);
    }
    // The loop compares with whatever insets the screen reports, and would pass if they were lost.
    // This pins the real value, about 130.2.
    EXPECT_NEAR(notched.runtime().screen().safe.top, 47 * 1080.0f / 390.0f, 0.01f);
}

// Two components move the same rectangle: one picks the place for the tall or the wide shape, the
// other adds 95 while `part` is hidden. Changing shape must carry that offset over, and showing
// the part must take off just the offset.
TEST_F(ShapedCanvas, AShapedBoxMovesWithTheShapeAndKeepsWhatOthersAdjusted) {
    SceneObject* root = test::uiRoot(h_);
    SceneObject* part = h_.create("Part", root);
    SceneObject* hint = h_.create("Hint", root);
    auto* rect = hint->add<RectTransform>();
    rect->setFixed({0.5f, 1.0f}, {0, -500}, {940, 180});
    hint->add<ShapeLayout>(ui::At{{0.5f, 1.0f}, {0, -500}, {940, 180}},
                           ui::At{{0.0f, 1.0f}, {490, -760}, {900, 180}});
    hint->add<AdjustWhileHidden>(part, Vec2{}, Vec2{0, 95});
    part->setActive(false);  // the hint moves up into the part's room
    shape(540, 960);
    // -500 + 95 = -405, the tall place plus the offset.
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -405}));
    shape(1366, 768);
    EXPECT_EQ(rect->anchorMin, (Vec2{0.0f, 1.0f}));
    // -760 + 95 = -665, so the offset is applied to the wide place and not lost or added twice.
    EXPECT_EQ(rect->anchoredPosition, (Vec2{490, -665})) << "still moved up for the hidden part";
    EXPECT_EQ(rect->sizeDelta, (Vec2{900, 180}));
    part->setActive(true);
    h_.frame();
    EXPECT_EQ(rect->anchoredPosition, (Vec2{490, -760}));
    shape(390, 844);
    EXPECT_EQ(rect->anchorMin, (Vec2{0.5f, 1.0f}));
    // Back in the tall shape with the part shown, nothing of the earlier offset may remain.
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -500}));
}

TEST(ScreenShapeRun, AHeadlessScreenshotIsTheWholeCanvasOfTheWindowGiven) {
    test::TempFolder dir;
    const std::string script = dir.path() + "/script.txt";
    std::ofstream(script) << "frames 2\nscreenshot " << dir.path() << "/tall.png\nquit\n";
    // The picture has the canvas size, not the window's. Both runs write the same file, but the
    // sizes differ, so a picture left by the first run cannot pass for the second.
    for (const auto& [window, w, h] : {std::tuple{"390x844", 1080, 2337}, {"1366x768", 3415, 1920}}) {
        SCOPED_TRACE(window);
        const test::GameRun r = test::runGame(
            {"--headless", "--window", window, "--data-dir", dir.path() + "/data", "--script", script});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string error;
        const auto png = readPng(dir.path() + "/tall.png", &error);
        ASSERT_TRUE(png) << error;
        EXPECT_EQ(png->width, w);
        EXPECT_EQ(png->height, h);
    }
    // Two numbers are not a full set of insets. The program must refuse them with status 2 and
    // name the option.
    const test::GameRun bad = test::runGame({"--headless", "--safe-insets", "10,20", "--script", script});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--safe-insets"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace spin
