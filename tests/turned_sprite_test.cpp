// Every catalogued sprite, turned to any angle and shown at up to two and a half times its
// size, is drawn whole and in its own colours: its coverage and its colour histogram match
// those of the same sprite drawn upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "backends/painter/SoftwarePainter.hpp"
#include "backends/painter/TurnedDraw.hpp"
#include "engine/render/DrawList.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

constexpr int kMaxTarget = 1000;

// What a drawing is made of: how much it covers, and of which colours.
struct Ink {
    double coverage = 0.0;              // sum of alpha, in pixels
    std::array<double, 125> colours{};  // straight colour, weighted by alpha, shared out between
                                        // the nearest of 5 levels a channel (sampled)
};

// Paints `list` twice, over black and over white, which gives back each pixel's alpha and
// colour, and sums them up.
Ink inkOf(SoftwarePainter& painter, DrawList list, const CanvasView& view, int size) {
    std::vector<uint32_t> black(static_cast<size_t>(size) * size), white(black.size());
    list.background = Color{0, 0, 0, 1};
    painter.paint(list, {black.data(), size, size, size * 4, true}, view);
    list.background = Color{1, 1, 1, 1};
    painter.paint(list, {white.data(), size, size, size * 4, true}, view);
    Ink ink;
    for (size_t i = 0; i < black.size(); ++i) {
        if ((black[i] & 0xffffffu) == 0 && (white[i] & 0xffffffu) == 0xffffffu) continue;  // nothing drawn
        double a = 0.0, c[3];
        for (int k = 0; k < 3; ++k) {
            const double b = (black[i] >> (16 - 8 * k) & 0xff) / 255.0,
                         w = (white[i] >> (16 - 8 * k) & 0xff) / 255.0;
            a += (1.0 - (w - b)) / 3.0;
            c[k] = b;
        }
        a = std::clamp(a, 0.0, 1.0);
        if (a < 0.05) continue;
        ink.coverage += a;
        // Every fourth pixel tells the colours well enough.
        if ((i / static_cast<size_t>(size)) % 2 != 0 || i % 2 != 0) continue;
        // Shared between neighbouring levels, so that resampling's slight blur moves little.
        int lo[3];
        double up[3];
        for (int k = 0; k < 3; ++k) {
            const double level = std::clamp(c[k] / a, 0.0, 1.0) * 4.0;
            lo[k] = std::min(3, static_cast<int>(level));
            up[k] = level - lo[k];
        }
        for (int corner = 0; corner < 8; ++corner) {
            double weight = a;
            int bin = 0;
            for (int k = 0; k < 3; ++k) {
                const bool high = corner >> k & 1;
                weight *= high ? up[k] : 1.0 - up[k];
                bin = bin * 5 + lo[k] + high;
            }
            ink.colours[static_cast<size_t>(bin)] += weight;
        }
    }
    return ink;
}

// Half the L1 distance of the two histograms, each normalised: 0 the same, 1 nothing shared.
double histogramDistance(const Ink& a, const Ink& b) {
    double d = 0.0;
    double ta = 0.0, tb = 0.0;
    for (size_t i = 0; i < a.colours.size(); ++i) {
        ta += a.colours[i];
        tb += b.colours[i];
    }
    for (size_t i = 0; i < a.colours.size(); ++i) d += std::abs(a.colours[i] / ta - b.colours[i] / tb);
    return d / 2.0;
}

struct Showing {
    const char* name;
    float viewScale;    // output pixels per canvas unit: the sprite is drawn at this size
    float objectScale;  // the object's own scale: the drawn bitmap is magnified
};

class TurnedSprite : public ::testing::TestWithParam<SpriteInfo> {};

TEST_P(TurnedSprite, ComesOutWholeAndInItsOwnColours) {
    const SpriteInfo& info = GetParam();
    HarnessOptions options;
    options.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); };
    Harness h(std::move(options));
    SceneObject* part = h.create("Part");
    Image* image = part->add<Image>();
    image->sprite = h.runtime().assets().sprite(info.name);
    const Showing showings[] = {{"at its size", 1.0f, 1.0f},
                                {"drawn at 2.5 times its size", 2.5f, 1.0f},
                                {"scaled up 2.5 times", 1.0f, 2.5f}};
    const float angles[] = {13.0f, 45.0f, 90.0f, 137.0f, 301.0f};
    for (const Showing& s : showings) {
        // A painter of its own for each output scale: sprites are drawn at it at once.
        SoftwarePainter painter(h.engine().assetStore(), h.engine().log());
        // As large as asked, unless the turned sprite would then not fit the canvas (1080
        // units wide) it is drawn in, or the target.
        const float diagonal = std::hypot(float(info.width), float(info.height));
        const float objectScale = std::min(s.objectScale, (kCanvasWidth - 8) / diagonal);
        const float viewScale = std::min(s.viewScale, (kMaxTarget - 8) / (diagonal * objectScale));
        const int size = static_cast<int>(std::ceil(diagonal * viewScale * objectScale)) + 8;
        CanvasView view;
        view.scale = viewScale;
        view.x = size * 0.5f - kCanvasWidth * 0.5f * viewScale;
        view.y = size * 0.5f - kCanvasHeight * 0.5f * viewScale;
        view.outputW = view.outputH = size;
        part->setLocalScale({objectScale, objectScale});
        auto drawnAt = [&](float degrees) {
            part->setLocalRotation(degrees);
            h.frame();
            DrawList list;
            buildDrawList(h.engine(), list);
            return inkOf(painter, list, view, size);
        };
        const Ink upright = drawnAt(0.0f);
        ASSERT_GT(upright.coverage, 0.0);
        for (float angle : angles) {
            SCOPED_TRACE(std::string(s.name) + ", turned " + std::to_string(angle));
            const Ink turned = drawnAt(angle);
            EXPECT_NEAR(turned.coverage / upright.coverage, 1.0, 0.03) << "not whole";  // broken: 8 times
            // Resampling blends a rim into its fill a little (up to about 0.12 for the
            // finest sprites); broken drawing is far off (above 0.9).
            EXPECT_LT(histogramDistance(turned, upright), 0.15) << "other colours";
        }
    }
    EXPECT_FALSE(h.logContains("error")) << h.log().front();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TurnedSprite, ::testing::ValuesIn(art::spriteCatalog()),
                         [](const auto& info) { return info.param.name; });

// A picture all but edge-on to the rows, far off to either side of them: the part of a row it
// covers lies billions of pixels away, beyond what an int holds, and nothing is drawn.
TEST(TurnedDraw, APictureFarOffTheRowsDrawsNothing) {
    const std::vector<uint32_t> picture(8 * 8, 0xffff0000u);
    TurnedSource src;
    src.pixels = picture.data();
    src.width = src.height = src.stride = 8;
    for (const float offset : {-20.0f, 20.0f}) {
        SCOPED_TRACE(offset);
        std::vector<uint32_t> out(16 * 16, 0u);
        drawTurned(src, Affine{1e-9f, 0.0f, 0.0f, 1.0f, offset, 0.0f}, out.data(), 16, 0, 0, 16, 16);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t p) { return p == 0u; }));
    }
}

}  // namespace
}  // namespace spin::test
