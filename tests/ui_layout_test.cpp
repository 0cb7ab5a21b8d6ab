/*
 * Checks where the layout pass puts rectangles and grid cells on a 1080 by 1920 canvas whose
 * origin is its centre, with y pointing up. Tests build a small object tree in a Harness, set
 * anchors, offsets or grid settings, and run the pass through updateLayoutNow() or a whole frame.
 * Only then do they read back positions and rects, since the pass is what turns those settings
 * into placements. Positions are those of an object's pivot and rects are measured from that
 * pivot, so a corner is the sum of the two.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/RectTransform.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin::test {
namespace {

struct AnchorCase {
    const char* name;
    // Anchors and pivot are fractions, (0, 0) being bottom left and (1, 1) top right. Where the
    // two anchors differ on an axis, size is added to the span between them instead of being the
    // whole extent: 1080 wide with -100 gives 980.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 expectPosition;  // local position inside the 1080 x 1920 canvas root
    // Relative to the pivot, not to the parent: a pivot at the top left gives x 0 and y minus the
    // height.
    Rect expectRect;
};

class AnchorLayout : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorLayout, PlacesPivotAndRect) {
    const AnchorCase& c = GetParam();
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* o = h.create("Box", root);
    auto* rt = o->add<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    h.runtime().updateLayoutNow();
    EXPECT_FLOAT_EQ(o->localPosition().x, c.expectPosition.x);
    EXPECT_FLOAT_EQ(o->localPosition().y, c.expectPosition.y);
    EXPECT_FLOAT_EQ(rt->rect().x, c.expectRect.x);
    EXPECT_FLOAT_EQ(rt->rect().y, c.expectRect.y);
    EXPECT_FLOAT_EQ(rt->rect().w, c.expectRect.w);
    EXPECT_FLOAT_EQ(rt->rect().h, c.expectRect.h);
}

// Worked through for "topLeft": the anchor is the canvas corner (-540, 960), and adding (20, -30)
// gives (-520, 930). For "pivotOffCentreWithStretch" the pivot lies a quarter along the 1080 span,
// at -540 + 270 = -270, and the rect starts the same 270 to its left.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        AnchorCase{"centre",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, 50},
                   {200, 100},
                   {100, 50},
                   {-100, -50, 200, 100}},
        AnchorCase{"topLeft", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 40}, {-520, 930}, {0, -40, 100, 40}},
        AnchorCase{"bottomRightPivot",
                   {1, 0},
                   {1, 0},
                   {1, 0},
                   {-10, 10},
                   {300, 60},
                   {530, -950},
                   {-300, 0, 300, 60}},
        AnchorCase{"stretchWithInset",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-100, -200},
                   {0, 0},
                   {-490, -860, 980, 1720}},
        AnchorCase{"stretchTopBand",
                   {0, 1},
                   {1, 1},
                   {0.5f, 1},
                   {0, -20},
                   {0, 150},
                   {0, 940},
                   {-540, -150, 1080, 150}},
        AnchorCase{"pivotOffCentreWithStretch",
                   {0, 0},
                   {1, 0},
                   {0.25f, 0},
                   {0, 0},
                   {0, 200},
                   {-270, -960},
                   {-270, 0, 1080, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectLayout, RootCoversTheCanvasWhateverItsAnchors) {
    Harness h;
    SceneObject* root = h.create("Root");
    auto* rt = root->add<RectTransform>();
    // Anchor, position and size in that order; none of them may show in the result, because a
    // rectangle without a parent takes the whole canvas.
    rt->setFixed({0, 0}, {300, 300}, {10, 10});
    h.runtime().updateLayoutNow();
    EXPECT_FLOAT_EQ(rt->rect().w, 1080.0f);
    EXPECT_FLOAT_EQ(rt->rect().h, 1920.0f);
    EXPECT_EQ(root->position(), (Vec2{0, 0}));
}

TEST(RectLayout, AHiddenPanelIsLaidOutByTheEndOfTheFrameThatShowsIt) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* panel = uiBox(h, "Panel", root, {0, 0}, {400, 400});
    SceneObject* card = uiBox(h, "Card", panel, {100, 0}, {200, 200});
    panel->setActive(false);
    // This frame runs with the panel hidden, so the card's new position below can only be picked
    // up in the single frame after the panel is shown.
    h.frame();
    card->get<RectTransform>()->anchoredPosition = {-50, 30};  // moved while hidden
    panel->setActive(true);
    h.frame();
    EXPECT_EQ(card->localPosition(), (Vec2{-50, 30}));
}

// The pass leaves out subtrees that never held a rectangle; these are the ways one comes
// to hold one after the pass has already seen it.
TEST(RectLayout, ARectangleThatArrivesUnderPlainObjectsIsLaidOut) {
    Harness h;
    SceneObject* world = h.create("World");
    SceneObject* stage = h.create("Stage", world);
    SceneObject* late = h.create("Late", stage);
    SceneObject* other = h.create("Other");
    SceneObject* shelf = h.create("Shelf", other);
    SceneObject* moved = h.create("Moved");
    auto* movedRect = moved->add<RectTransform>();
    movedRect->setFixed({0.5f, 0.5f}, {-20, 10}, {50, 50});
    moved->setActive(false);
    // Lets the pass see World and Other while neither holds a rectangle; without this frame the
    // additions below would not be late ones.
    h.frame();

    auto* lateRect = late->add<RectTransform>();  // added deep under plain objects
    lateRect->setFixed({0.5f, 0.5f}, {30, 40}, {200, 100});
    // Moved goes from being a root to being a child, so its own height of 50 must count rather
    // than the canvas height.
    moved->setParent(shelf, false);  // a rectangle re-parented under them
    moved->setActive(true);
    h.frame();
    EXPECT_EQ(late->localPosition(), (Vec2{30, 40}));
    EXPECT_FLOAT_EQ(lateRect->rect().w, 200.0f);
    EXPECT_EQ(moved->localPosition(), (Vec2{-20, 10}));
    EXPECT_FLOAT_EQ(movedRect->rect().h, 50.0f);
}

TEST(RectLayout, OffsetsMoveOneCornerAndKeepTheOther) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* o = h.create("Panel", root);
    auto* rt = o->add<RectTransform>();
    rt->stretchToParent();
    // An uneven pivot makes the check strict: the size becomes 1040 by 1860 and the pivot lands at
    // (-218, 548), yet the corners must depend on the offsets alone.
    rt->pivot = {0.3f, 0.8f};
    rt->setOffsetMin({10, 20});
    rt->setOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
    h.runtime().updateLayoutNow();
    // Corners in canvas units: (-540+10, -960+20) and (540-30, 960-40).
    const Vec2 p = o->position();
    EXPECT_FLOAT_EQ(p.x + rt->rect().x, -530.0f);
    EXPECT_FLOAT_EQ(p.y + rt->rect().y, -940.0f);
    EXPECT_FLOAT_EQ(p.x + rt->rect().x + rt->rect().w, 510.0f);
    EXPECT_FLOAT_EQ(p.y + rt->rect().y + rt->rect().h, 920.0f);
}

TEST(RectLayout, ChildrenFollowAParentThatMovesAndTurns) {
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* panel = uiBox(h, "Panel", root, {100, 0}, {400, 200});
    panel->setLocalRotation(90.0f);
    SceneObject* corner = h.create("Corner", panel);
    // Anchored to the panel's top-right corner with no offset, so its position is that corner
    // whatever its own size.
    corner->add<RectTransform>()->setFixed({1, 1}, {0, 0}, {10, 10});
    h.frame();
    // The panel's top-right corner (200, 100) turned a quarter anticlockwise about its centre.
    const Vec2 p = corner->position();
    EXPECT_NEAR(p.x, 100.0f - 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, 200.0f, 1e-3f);
}

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = uiRoot(h);
        gridObject = h.create("Grid", root);
        auto* rt = gridObject->add<RectTransform>();
        rt->setFixed({0.5f, 0.5f}, {0, 0}, {400, 600});
        grid = gridObject->add<GridLayout>();
        grid->cellSize = {100, 80};
        grid->spacing = {10, 20};
        grid->columns = 3;
        // The first value insets the left edge by 5 and the third the top edge by 7, as the
        // expected corners below show.
        grid->padding = {5, 0, 7, 0};
        // Cells start at 1 by 1, so a size of 100 by 80 can only have come from the grid.
        for (int i = 0; i < 5; ++i)
            cells.push_back(uiBox(h, "Cell" + std::to_string(i), gridObject, {}, {1, 1}));
    }
    // Top-left corner of a cell relative to the grid's top-left corner.
    Vec2 cornerOf(SceneObject* cell) {
        // The grid is 400 by 600 about its centre, which puts its top-left corner at (-200, 300);
        // subtracting that gives the 200 and -300 here. The y result holds only while the height
        // stays 600, so a test that fits the height should compare x alone.
        auto* rt = cell->get<RectTransform>();
        const Vec2 p = cell->localPosition();
        return {p.x + rt->rect().x + 200.0f, p.y + rt->rect().y + rt->rect().h - 300.0f};
    }

    Harness h;
    SceneObject* root = nullptr;
    SceneObject* gridObject = nullptr;
    GridLayout* grid = nullptr;
    std::vector<SceneObject*> cells;
};

TEST_F(GridFixture, FillsRowsFromTheTopLeftSkippingInactiveChildren) {
    cells[1]->setActive(false);
    h.runtime().updateLayoutNow();
    // The inactive cell leaves no gap: the other four take places 0 to 3. Columns step by 100 +
    // 10, giving x 5, 115 and 225, and the fourth wraps to a second row at -7 - 80 - 20 = -107.
    const Vec2 expect[] = {{5, -7}, {115, -7}, {225, -7}, {5, -107}};
    const SceneObject* placed[] = {cells[0], cells[2], cells[3], cells[4]};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = cornerOf(const_cast<SceneObject*>(placed[i]));
        EXPECT_FLOAT_EQ(c.x, expect[i].x) << "cell " << i;
        EXPECT_FLOAT_EQ(c.y, expect[i].y) << "cell " << i;
        EXPECT_EQ(placed[i]->get<RectTransform>()->size(), (Vec2{100, 80}));
    }
}

TEST_F(GridFixture, DisabledGridLeavesChildrenWhereTheyWere) {
    // Places the cells once while the grid is enabled, so that there is a real placement to keep:
    // cell 4 is in the second row, second column, at x 115.
    h.runtime().updateLayoutNow();
    const Vec2 before = cornerOf(cells[4]);
    grid->setEnabled(false);
    cells[0]->setActive(false);  // an enabled grid would move every cell up one place
    h.frame();
    const Vec2 after = cornerOf(cells[4]);
    EXPECT_EQ(before, after);
    grid->setEnabled(true);
    h.frame();
    EXPECT_FLOAT_EQ(cornerOf(cells[4]).x, 5.0f);  // enabled again: one place up, to the next row start
}

TEST_F(GridFixture, CentredBlockAndFittedHeight) {
    grid->align = HorizontalAlign::Center;
    grid->fitHeight = true;
    h.runtime().updateLayoutNow();
    // Three columns of 100 with 10 between: 320 wide, centred in 400 - 5 of padding.
    EXPECT_FLOAT_EQ(cornerOf(cells[0]).x, 5.0f + (395.0f - 320.0f) / 2.0f);
    // Five cells in three columns need two rows with one gap, so the height becomes 187 in place
    // of the 600 set in SetUp().
    EXPECT_FLOAT_EQ(gridObject->get<RectTransform>()->size().y, 7.0f + 80.0f * 2 + 20.0f);
}

}  // namespace
}  // namespace spin::test
