#include <gtest/gtest.h>

#include <string>

#include "game/art/SpriteCatalog.hpp"
#include "tools/art/Legibility.hpp"

namespace spin::test {
namespace {

namespace lg = legibility;

std::optional<RgbaImage> drawCatalogued(std::string_view name) {
    for (const SpriteInfo& info : art::spriteCatalog()) {
        if (info.name != name) continue;
        std::string error;
        auto img = rasterizeSvg(std::string(SPIN_TEST_ASSET_DIR) + "/" + info.source, info.width, info.height,
                                &error);
        EXPECT_TRUE(img) << info.name << ": " << error;
        return img;
    }
    ADD_FAILURE() << "not catalogued: " << name;
    return std::nullopt;
}

// Every stage sprite on every background, held to its rule; the figures are printed so that a
// change of art shows what it did to them.
TEST(Legibility, StageSpritesReadOnEveryBackground) {
    const lg::Figures f = lg::measure(drawCatalogued);
    lg::print(f, stdout);

    double darkestTarget = 1.0;
    for (size_t r = 0; r < f.tone.size(); ++r)
        if (lg::kStageRules[r].role == lg::Role::Target) darkestTarget = std::min(darkestTarget, f.tone[r]);
    for (size_t b = 0; b < f.fields.size(); ++b) {
        SCOPED_TRACE("Background" + std::to_string(b + 1));
        double hazard = 0.0, mostNoticeableTarget = 0.0;
        for (size_t r = 0; r < f.tone.size(); ++r) {
            const lg::Rule& rule = lg::kStageRules[r];
            EXPECT_GE(f.worst[r][b], rule.minContrast) << rule.sprite;
            if (rule.role == lg::Role::Hazard) hazard = f.worst[r][b];
            if (rule.role == lg::Role::Target)
                mostNoticeableTarget = std::max(mostNoticeableTarget, f.worst[r][b]);
        }
        EXPECT_GT(hazard, mostNoticeableTarget) << "the hazard must lead the targets";
    }
    // The static maze frames the targets and must not outshine them.
    for (size_t r = 0; r < f.tone.size(); ++r) {
        if (lg::kStageRules[r].role == lg::Role::Ring) {
            EXPECT_LT(f.tone[r], darkestTarget) << lg::kStageRules[r].sprite;
        }
    }
}

// A goal that asks for both kinds of a target shows each kind once, the two apart: drawn one
// over the other, the kind underneath is hidden at phone size.
TEST(Legibility, GoalFacesForBothKindsShowEachKindApart) {
    for (const char* name : {"sprGreenOrangeBar", "sprYellowOrangeGem"}) {
        SCOPED_TRACE(name);
        const auto img = drawCatalogued(name);
        ASSERT_TRUE(img);
        const int w = img->width, h = img->height;
        auto alpha = [&](int x, int y) { return img->pixels[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
        auto inked = [&](int x0, int x1) {
            int n = 0;
            for (int y = 0; y < h; ++y)
                for (int x = x0; x < x1; ++x) n += alpha(x, y) >= 128;
            return n;
        };
        // A clear column somewhere in the middle fifth parts the two faces.
        int gap = -1;
        for (int x = w * 2 / 5; x < w * 3 / 5 && gap < 0; ++x)
            if (inked(x, x + 1) == 0) gap = x;
        ASSERT_GE(gap, 0) << "the two faces touch or overlap";
        const int left = inked(0, gap), right = inked(gap, w);
        EXPECT_GT(left, w * h / 20) << "the left face is missing";
        EXPECT_GT(right, w * h / 20) << "the right face is missing";
    }
}

TEST(Legibility, ContrastIsTheStandardRatio) {
    struct Case {
        double r, g, b;
        double want;  // against black
    } const cases[] = {{255, 255, 255, 21.0}, {0, 0, 0, 1.0}, {128, 128, 128, 5.32}, {255, 0, 0, 5.25}};
    for (const Case& c : cases) EXPECT_NEAR(lg::contrast(lg::luminance(c.r, c.g, c.b), 0.0), c.want, 0.01);

    // A field that holds the tone somewhere gives no contrast at all; a darker tone is measured
    // against the field's darkest place.
    EXPECT_DOUBLE_EQ(lg::worstContrast(0.3, lg::Field{0.1, 0.5}), 1.0);
    EXPECT_NEAR(lg::worstContrast(0.0, lg::Field{0.4, 0.5}), 9.0, 1e-9);
}

}  // namespace
}  // namespace spin::test
