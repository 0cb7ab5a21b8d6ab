#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/headless/HeadlessBackend.hpp"
#include "backends/painter/SoftwareCanvas.hpp"
#include "backends/painter/SoftwarePainter.hpp"
#include "backends/text/TextPieces.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SvgRaster.hpp"
#include "engine/render/CanvasView.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin::test {
namespace {

// Canvas units to screenshot pixels: the screenshot is the canvas at one pixel a unit.
Color at(const RgbaImage& img, Vec2 canvas) {
    const int x = static_cast<int>(canvas.x + 540.0f), y = static_cast<int>(960.0f - canvas.y);
    const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void expectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << where;
    EXPECT_NEAR(got.g, want.g, 0.02f) << where;
    EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

// Registers a one-colour square SVG sprite, written into the test's data folder.
Sprite squareSprite(Harness& h, const std::string& name, const char* fill, int size) {
    const std::string file = h.dataFolder() + "/" + name + ".svg";
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                        << "<rect width='10' height='10' fill='" << fill << "'/></svg>";
    SpriteInfo info;
    info.name = name;
    info.source = std::filesystem::relative(file, SPIN_TEST_ASSET_DIR).string();
    info.width = info.height = size;
    h.runtime().assets().registerSprite(info);
    return h.runtime().assets().sprite(name);
}

TEST(HeadlessScreenshot, ShowsImagesFillsGroupsAndStageParts) {
    Harness h;
    const Color bg = Color::hex(0x203040ff);
    SceneObject* root = uiRoot(h);
    root->add<Image>()->color = bg;
    uiBox(h, "Red", root, {-300, 600}, {200, 200})->add<Image>()->color = Color::hex(0xff0000ff);
    uiBox(h, "Green", root, {300, 600}, {200, 200})->add<Image>()->sprite =
        squareSprite(h, "Green", "#00ff00", 64);
    SceneObject* faded = uiBox(h, "Faded", root, {0, 0}, {200, 200});
    faded->add<Group>()->alpha = 0.5f;
    faded->add<Image>()->color = Color{1, 1, 1, 1};
    auto* bar = uiBox(h, "Bar", root, {0, -600}, {400, 100})->add<Image>();
    bar->color = Color::hex(0xffff00ff);
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    // A stage part: no rectangle transform, drawn at its sprite's size and turned with it.
    SceneObject* part = h.create("Part");
    part->add<Image>()->sprite = h.runtime().assets().sprite("Green");
    part->setPosition({300, -300});
    part->setLocalRotation(45.0f);
    SceneObject* hidden = uiBox(h, "Hidden", root, {-300, -300}, {200, 200});
    hidden->add<Image>()->color = Color::hex(0xff00ffff);
    hidden->setActive(false);
    h.frame();

    const std::string file = h.dataFolder() + "/shot.png";
    HeadlessBackend backend;
    backend.attach(h.engine());
    std::string why;
    ASSERT_TRUE(backend.screenshot(h.engine(), file, &why)) << why;
    auto img = readPng(file, &why);
    ASSERT_TRUE(img) << why;
    ASSERT_EQ(img->width, 1080);
    ASSERT_EQ(img->height, 1920);

    expectColor(at(*img, {-300, 600}), Color::hex(0xff0000ff), "red box");
    expectColor(at(*img, {-300, 720}), bg, "above the red box");
    expectColor(at(*img, {300, 600}), Color::hex(0x00ff00ff), "green sprite stretched to its box");
    expectColor(at(*img, {390, 690}), Color::hex(0x00ff00ff), "green sprite corner");
    expectColor(at(*img, {0, 0}), Color{(1 + bg.r) / 2, (1 + bg.g) / 2, (1 + bg.b) / 2, 1},
                "half-faded white");
    expectColor(at(*img, {-100, -600}), Color::hex(0xffff00ff), "filled half of the bar");
    expectColor(at(*img, {100, -600}), bg, "empty half of the bar");
    expectColor(at(*img, {340, -300}), Color::hex(0x00ff00ff), "turned part reaches further along x");
    expectColor(at(*img, {328, -272}), bg, "turned part leaves its old corner");
    expectColor(at(*img, {-300, -300}), bg, "inactive objects are not drawn");
}

// Tints, nine-slices and radial fills on the painter's own paths: a turned tinted sprite, a
// tinted nine-slice whose parts meet without a seam, and a radial fill whose outline turns
// with a ring that is itself never turned.
TEST(HeadlessScreenshot, TintsSlicesAndFillsKeepTheirShapes) {
    Harness h;
    SceneObject* root = uiRoot(h);
    root->add<Image>()->color = Color{0, 0, 0, 1};
    // A white square, turned a third of a right angle and tinted red.
    auto* turned = h.create("Turned");
    turned->add<Image>()->sprite = squareSprite(h, "White", "#ffffff", 200);
    turned->get<Image>()->color = Color{1, 0, 0, 1};
    turned->setPosition({0, 600});
    turned->setLocalRotation(30.0f);
    // The same square as a nine-slice panel, tinted blue and stretched.
    SpriteInfo sliced = *h.runtime().assets().spriteInfo(h.runtime().assets().sprite("White"));
    sliced.name = "WhiteSliced";
    sliced.border[0] = sliced.border[1] = sliced.border[2] = sliced.border[3] = 60;
    h.runtime().assets().registerSprite(sliced);
    auto* panel = uiBox(h, "Panel", root, {0, 0}, {600, 300})->add<Image>();
    panel->sprite = h.runtime().assets().sprite("WhiteSliced");
    panel->color = Color{0, 0, 1, 1};
    // A ring filled a quarter of the way round from the right, turned a quarter turn.
    const std::string ringFile = h.dataFolder() + "/ring.svg";
    std::ofstream(ringFile)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
        << "<circle cx='50' cy='50' r='40' fill='none' stroke='#00ff00' stroke-width='16'/></svg>";
    h.runtime().assets().registerSprite(
        {"Ring", std::filesystem::relative(ringFile, SPIN_TEST_ASSET_DIR).string(), 400, 400});
    auto* ring = h.create("Ring");
    auto* arc = ring->add<Image>();
    arc->sprite = h.runtime().assets().sprite("Ring");
    arc->fillMethod = FillMethod::Radial360;
    arc->fillOrigin = 1;
    arc->fillClockwise = false;
    arc->fillAmount = 0.25f;
    ring->setPosition({0, -600});
    ring->setLocalRotation(90.0f);
    // Three quarters clockwise from the top, unturned: all but the top left.
    auto* wide = h.create("Wide")->add<Image>();
    wide->sprite = arc->sprite;
    wide->fillMethod = FillMethod::Radial360;
    wide->fillOrigin = 2;
    wide->fillClockwise = true;
    wide->fillAmount = 0.75f;
    wide->object().setPosition({300, 340});
    h.frame();

    SoftwareCanvas canvas{h.engine().assetStore(), h.engine().log()};
    canvas.draw(h.engine());
    auto px = [&](Vec2 p) {
        return canvas.pixel(static_cast<int>(p.x + 540.0f), static_cast<int>(960.0f - p.y));
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, black{0, 0, 0, 1};
    expectColor(px({0, 600}), red, "turned square's middle");
    expectColor(px({0, 710}), red, "turned square reaches higher on its axis");
    expectColor(px({0, 725}), black, "above the turned square");
    expectColor(px({-95, 695}), black, "where the upright square's corner would be");
    for (float x = -290; x <= 290; x += 1.0f) expectColor(px({x, 0}), blue, "along the panel");
    for (float y = -140; y <= 140; y += 1.0f) expectColor(px({-250, y}), blue, "down the panel");
    // Unturned, the quarter runs from the right edge up to the top; turned, from the top to
    // the left.
    expectColor(px({-112, -600 + 112}), green, "the turned quarter");
    expectColor(px({112, -600 + 112}), black, "where the quarter lay before it turned");
    expectColor(px({112, -600 - 112}), black, "outside the quarter");
    expectColor(px({300 + 112, 340 + 112}), green, "three quarters: top right");
    expectColor(px({300 + 112, 340 - 112}), green, "three quarters: bottom right");
    expectColor(px({300 - 112, 340 - 112}), green, "three quarters: bottom left");
    expectColor(px({300 - 112, 340 + 112}), black, "three quarters leave the top left");
}

// The play scene's background is made taller than the canvas (it is centred below the
// canvas centre) and stretched to its rectangle. Drawn for the size it is shown at, it must
// still reach the canvas's top and bottom rows, in a screenshot and in any window, rather than
// sit centred in its rectangle with a strip of nothing above it.
TEST(Backdrop, AStretchedBackgroundReachesEveryEdgeOfTheCanvas) {
    Harness h;
    const std::string file = h.dataFolder() + "/tall.svg";
    // Its top band is told apart from its middle, so a picture shifted or squeezed inside its
    // rectangle shows too.
    std::ofstream(file)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='108' height='192' viewBox='0 0 108 192'>"
        << "<rect width='108' height='192' fill='#204080'/>"
        << "<rect width='108' height='8' fill='#c03020'/></svg>";
    AssetStore& store = h.engine().assetStore();
    store.registerSprite({"Tall", std::filesystem::relative(file, SPIN_TEST_ASSET_DIR).string(), 1080, 1920});
    SceneObject* root = uiRoot(h);
    auto* background = uiBox(h, "Background", root, {0, -40}, {1080, 2000})->add<Image>();
    background->sprite = store.sprite("Tall");
    background->preserveAspect = false;
    h.frame();

    const Color top = Color::hex(0xc03020ff), middle = Color::hex(0x204080ff);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1080, 1920}, Size{540, 960}, Size{390, 693}, Size{800, 960}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        SoftwareCanvas canvas{store, h.engine().log(), size.w, size.h};
        // Twice: the second frame draws the picture for the size it is shown at.
        canvas.draw(h.engine());
        canvas.draw(h.engine());
        const CanvasView view = CanvasView::fit(size.w, size.h);
        auto px = [&](Vec2 p) {
            const Vec2 at = view.toPixels(p);
            return canvas.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        };
        // The picture's top band (80 units of 2000) starts 40 units above the canvas; its
        // bottom 80 units lie below it.
        for (float x : {-530.0f, 0.0f, 530.0f}) {
            expectColor(px({x, 959}), top, "the canvas's top row");
            expectColor(px({x, 925}), top, "inside the top band");
            expectColor(px({x, 0}), middle, "the middle");
            expectColor(px({x, -959}), middle, "the canvas's bottom row");
        }
    }
    EXPECT_FALSE(h.logContains("error"));
}

// Where a button's tinted image sits relative to the button, in draw order.
enum class TargetAt { Own, OwnAddedFirst, Parent, EarlierSibling, LaterSibling };

struct TintCase {
    const char* name;
    TargetAt target;
    bool groupBetween;  // a non-interactable group on the button, not over its target
};

class ButtonTint : public ::testing::TestWithParam<TintCase> {};

TEST_P(ButtonTint, ReachesTheTargetWhereverItIsDrawn) {
    const TintCase& c = GetParam();
    Harness h;
    SceneObject* root = uiRoot(h);
    SceneObject* holder = root;
    Image* target = nullptr;
    if (c.target == TargetAt::Parent) {
        holder = uiBox(h, "Panel", root, {0, 0}, {600, 600});
        target = holder->add<Image>();
    } else if (c.target == TargetAt::EarlierSibling) {
        target = uiBox(h, "Face", root, {0, 0}, {300, 120})->add<Image>();
    }
    SceneObject* o = uiBox(h, "Button", holder, {0, 0}, {300, 120});
    if (c.target == TargetAt::OwnAddedFirst) target = o->add<Image>();
    auto* b = o->add<Button>();
    if (c.target == TargetAt::Own) target = o->add<Image>();
    if (c.target == TargetAt::LaterSibling) target = uiBox(h, "Face", root, {0, 0}, {300, 120})->add<Image>();
    if (c.target != TargetAt::Own && c.target != TargetAt::OwnAddedFirst) b->target = target;
    if (c.groupBetween)
        o->add<Group>()->interactable = false;
    else
        b->interactable = false;
    h.frame();

    DrawList list;
    buildDrawList(h.engine(), list);
    ASSERT_EQ(list.commands.size(), 1u);  // the target is the only image
    EXPECT_EQ(list.commands[0].color, b->disabledTint);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonTint,
                         ::testing::Values(TintCase{"own", TargetAt::Own, false},
                                           TintCase{"ownAddedFirst", TargetAt::OwnAddedFirst, false},
                                           TintCase{"parent", TargetAt::Parent, false},
                                           TintCase{"parentWithAGroupOnTheButton", TargetAt::Parent, true},
                                           TintCase{"earlierSibling", TargetAt::EarlierSibling, false},
                                           TintCase{"laterSibling", TargetAt::LaterSibling, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paints one text command into a small canvas and returns the inked area's bounds.
struct Ink {
    int pixels = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

class TextInk : public ::testing::Test {
protected:
    Ink paint(const std::string& text, const std::string& language, std::vector<uint32_t>* pixels = nullptr) {
        DrawList list;
        list.background = Color{1, 1, 1, 1};
        list.language = language;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.rect = {-540, -200, 1080, 400};
        c.text = 0;
        list.commands.push_back(c);
        list.texts.push_back({{{text, Color{0, 0, 0, 1}, 100.0f, false}}});
        canvas.paint(list);
        Ink ink;
        // Rows 760..1160 of the canvas hold the text box.
        for (int y = 740; y < 1180; ++y)
            for (int x = 0; x < 1080; ++x) {
                const Color p = canvas.pixel(x, y);
                if (pixels) pixels->push_back(static_cast<uint32_t>(p.r * 255));
                if (p.r > 0.5f) continue;
                ++ink.pixels;
                ink.x0 = std::min(ink.x0, x);
                ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = std::max(ink.y1, y);
            }
        return ink;
    }
    Harness h;
    SoftwareCanvas canvas{h.engine().assetStore(), h.engine().log()};
};

TEST_F(TextInk, EveryLanguageOfTheGameDrawsItsScript) {
    const char* samples[][2] = {{"Hello, let's play!", "en"},   {"Xin chào, chơi nào!", "vi"},
                                {"Halo, ayo main!", "id"},      {"สวัสดี มาเล่นกันเถอะ", "th"},
                                {"こんにちは、遊ぼう！", "ja"}, {"你好，一起玩吧！", "zh"}};
    for (auto& s : samples) {
        const Ink ink = paint(s[0], s[1]);
        EXPECT_GT(ink.pixels, 2000) << s[1];
        EXPECT_GT(ink.width(), 300) << s[1];
    }
    EXPECT_FALSE(h.logContains("error")) << h.log().front();
}

TEST_F(TextInk, ThaiMarksStackInsteadOfTakingRoom) {
    // Two marks above one consonant: shaped, they sit over it, so the cluster is as wide
    // as the consonant and taller.
    const Ink bare = paint("ท", "th");
    const Ink marked = paint("ที่", "th");
    EXPECT_NEAR(marked.width(), bare.width(), bare.width() * 0.25);
    EXPECT_GT(marked.height(), bare.height() * 1.2);
}

TEST_F(TextInk, HanTextFollowsTheInterfaceLanguage) {
    // The same characters have different shapes in the Japanese and the Chinese faces.
    std::vector<uint32_t> ja, zh, zhAgain;
    paint("直角骨", "ja", &ja);
    paint("直角骨", "zh", &zh);
    paint("直角骨", "zh", &zhAgain);
    EXPECT_EQ(zh, zhAgain);
    EXPECT_NE(ja, zh);
}

TEST_F(TextInk, LongTextWrapsInsideItsBox) {
    const Ink oneLine = paint("Tap", "en");
    const Ink wrapped =
        paint("Tap anywhere to shoot a ball at the spinning stage and collect every point", "en");
    EXPECT_LE(wrapped.width(), 1080);
    EXPECT_GT(wrapped.height(), oneLine.height() * 2);
}

// At phone size a horizontal stroke is one pixel high: a piece of text drawn a row short
// would lose it. The pieces are placed at many fractions of a pixel.
TEST(PhoneText, OnePixelStrokesAreKept) {
    Harness h;
    SoftwareCanvas canvas{h.engine().assetStore(), h.engine().log(), 390, 693};
    int lost = 0;
    for (int k = 0; k < 60; ++k) {
        DrawList list;
        list.background = Color{1, 1, 1, 1};
        list.language = "ja";
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.rect = {-300.0f + k * 0.29f, -30.0f + k * 0.37f, 600, 60};
        c.text = 0;
        list.commands.push_back(c);
        list.texts.push_back({{{"一ー一", Color{0, 0, 0, 1}, 28.0f, false}}});
        canvas.paint(list);
        int dark = 0;
        for (int y = 300; y < 393; ++y)
            for (int x = 150; x < 240; ++x) dark += canvas.pixel(x, y).r < 0.5f;
        lost += dark < 12;
    }
    EXPECT_EQ(lost, 0) << "placements that lost the strokes";
}

// A large, mostly clear picture that one upright object alone shows, scaled, is drawn for
// the size it is shown at once that size has held for a moment, and copied: every pixel is
// the picture's own, not a resampled one (fine rings tell the two apart). A size that keeps
// changing is not drawn anew at each step; shown twice, the sprite keeps what it has.
TEST(ShownSize, ALargeSparseSpriteShownScaledIsDrawnForItsSize) {
    Harness h;
    const std::string file = h.dataFolder() + "/band.svg";
    {
        std::ofstream svg(file);
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'>";
        for (int r = 170; r < 196; r += 5)
            svg << "<circle cx='200' cy='200' r='" << r
                << "' fill='none' stroke='#ffcc40' stroke-width='1.5'/>";
        svg << "</svg>";
    }
    AssetStore& store = h.engine().assetStore();
    store.registerSprite({"Band", std::filesystem::relative(file, SPIN_TEST_ASSET_DIR).string(), 400, 400});
    const Sprite band = store.sprite("Band");
    SceneObject* guide = h.create("Guide");
    guide->add<Image>()->sprite = band;
    SoftwareCanvas canvas{store, h.engine().log()};
    auto show = [&](float scale, int frames) {
        for (int i = 0; i < frames; ++i) {
            guide->setLocalScale({scale, scale});
            h.frame();
            canvas.draw(h.engine());
        }
        const SpriteBitmap* held = store.heldBitmap(band);
        return held ? held->image.width : 0;
    };
    EXPECT_EQ(show(1.3f, 1), 400) << "first drawn at the canvas scale";
    EXPECT_EQ(show(1.3f, 15), 520);

    std::string why;
    const auto want = rasterizeSvgArgb(file, 520, 520, &why);
    ASSERT_TRUE(want) << why;
    const uint32_t* painted = canvas.pixels();
    int differing = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 520; ++x) {
            // Over black the painted colour is the premultiplied one.
            const uint32_t got = painted[(700 + y) * canvas.width() + 280 + x];
            const uint32_t exp = want->pixels[static_cast<size_t>(y) * 520 + static_cast<size_t>(x)];
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(got >> (8 * k) & 0xff) - int(exp >> (8 * k) & 0xff)) > 1) {
                    ++differing;
                    break;
                }
        }
    EXPECT_EQ(differing, 0) << "resampled, not drawn for its size";

    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(show(1.3f + 0.01f * static_cast<float>(i), 1), 520) << "growing, step " << i;
    EXPECT_EQ(show(1.5f, 15), 600) << "followed once it held";

    SceneObject* twin = h.create("Twin");
    twin->add<Image>()->sprite = band;
    twin->setPosition({0, 700});
    EXPECT_EQ(show(1.5f, 2), 600) << "a sprite shown twice is drawn again";
    EXPECT_EQ(show(1.0f, 15), 600) << "a sprite shown twice is still followed";
    EXPECT_FALSE(h.logContains("error"));
}

// A label scaled away from its rest size (a panel popping in) renders once, at rest size, and
// nothing new while its scale changes. Once it holds a scale, or when a frame is painted on
// its own, it is rendered at the size it is shown at, as sharp as a label of that size.
TEST(MovingText, RendersNothingWhileItsScaleChangesAndIsSharpOnceStill) {
    Harness h;
    SoftwareCanvas canvas{h.engine().assetStore(), h.engine().log(), 540, 960};
    int64_t frame = 0;
    auto paint = [&](float scale, float size, bool alone = false) {
        DrawList list;
        list.frame = alone ? -1 : ++frame;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.transform = {scale, 0, 0, scale, 0, 0};
        c.rect = {-400, -60, 800, 120};
        c.text = 0;
        list.commands.push_back(c);
        list.texts.push_back({{{"Stage complete", Color{1, 1, 1, 1}, size, true}}});
        canvas.paint(list);
        const uint32_t* px = canvas.pixels();
        return std::vector<uint32_t>(px, px + 540 * 960);
    };
    auto renders = [&] { return canvas.painter().textRenderCount(); };
    paint(0.5f, 64.0f);
    const size_t first = renders();
    for (int i = 1; i <= 20; ++i) paint(0.5f + 0.03f * static_cast<float>(i), 64.0f);
    EXPECT_EQ(renders(), first) << "rendered anew while it moved";

    const std::vector<uint32_t> exact = paint(1.0f, 64.0f * 1.1f);
    std::vector<uint32_t> still;
    for (int i = 0; i < 8; ++i) still = paint(1.1f, 64.0f);
    EXPECT_EQ(still, exact) << "still, not drawn as a label of its shown size";
    EXPECT_EQ(paint(1.1f, 64.0f, true), exact) << "a frame of its own";
}

// A label fading in keeps its layout from frame to frame; only its pieces' colours follow.
TEST(TextLayoutCache, AFadingLabelIsLaidOutOnceAndItsPiecesFollowItsColour) {
    Log log;
    TextPieces text(log);
    DrawText block{{{"Level failed", Color{1, 1, 1, 0.1f}, 40.0f, true}}};
    ASSERT_FALSE(text.layout(block, 400, 80, 1.0f, "en").empty());
    const size_t made = text.layoutCount();
    for (int i = 2; i <= 10; ++i) {
        block.runs[0].color = Color{1, 0.5f, 0, 0.1f * static_cast<float>(i)};
        const std::vector<TextPiece>& pieces = text.layout(block, 400, 80, 1.0f, "en");
        ASSERT_FALSE(pieces.empty());
        EXPECT_FLOAT_EQ(pieces.front().color.a, 0.1f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(pieces.front().color.g, 0.5f);
    }
    EXPECT_EQ(text.layoutCount(), made) << "laid out again for each step of the fade";
}

}  // namespace
}  // namespace spin::test
