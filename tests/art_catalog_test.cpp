/*
 * Checks the sprite catalogue, the country table and the SVG rasteriser against the real asset
 * folder. The catalogue tests draw each listed sprite from its source file, and the country tests
 * turn the table text into flag sprites, then compare the flag files by content. A later test
 * registers both lists with an AssetStore and draws a few by name, which joins the two paths. The
 * last test feeds the rasteriser broken files from a temporary folder, so it needs none of the
 * assets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SvgRaster.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "platform/Log.hpp"
#include "support/Harness.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

// Counts pixels with any alpha at all, so a faint edge counts as much as a solid one. The index
// starts at 3, the alpha byte of the first RGBA pixel, and steps by 4; a result of 0 means a blank
// picture.
int opaquePixels(const RgbaImage& img) {
    int n = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] > 0;
    return n;
}

std::string countryTable() { return readFile(std::string(SPIN_TEST_ASSET_DIR) + "/CountryCodes/cc.txt"); }

TEST(SpriteCatalog, EverySpriteDrawsAtItsSize) {
    std::set<std::string> names;
    for (const SpriteInfo& info : art::spriteCatalog()) {
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(names.insert(info.name).second) << "name given twice";
        const std::string file = std::string(SPIN_TEST_ASSET_DIR) + "/" + info.source;
        // An ASSERT leaves the whole test, so the first missing file also ends the check of the
        // sprites after it.
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        std::string error;
        const auto img = rasterizeSvg(file, info.width, info.height, &error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->width, info.width);
        EXPECT_EQ(img->height, info.height);
        EXPECT_GT(opaquePixels(*img), 0);
        // Nine-slice borders must leave a middle to stretch.
        EXPECT_LT(info.border[0] + info.border[2], static_cast<float>(info.width));
        // These two borders may meet exactly, unlike the pair across the width: 16 + 16 passes in
        // a height of 32 but fails in a width of 32.
        EXPECT_LE(info.border[1] + info.border[3], static_cast<float>(info.height));
    }
}

TEST(SpriteCatalog, NamesTheScenesRelyOn) {
    std::set<std::string> names;
    for (const SpriteInfo& info : art::spriteCatalog()) names.insert(info.name);
    // The lookup is exact, including case, as in orangeGlowPoint. EXPECT keeps the loop going, so
    // one run lists all the names that are missing.
    for (const char* name : {"OrangeGem",
                             "OrangeGlowGem",
                             "OrangePoint",
                             "orangeGlowPoint",
                             "InvincibilityTimeSprite",
                             "InvincTimeNoSprite",
                             "InvincibilityBallSprite",
                             "InvincNoBallSprite",
                             "sprGreenBar",
                             "sprOrangeBar",
                             "sprGreenOrangeBar",
                             "sprYellowGem",
                             "sprOrangeGem",
                             "sprYellowOrangeGem",
                             "countDownLockedSprite",
                             "countDownUnlockedSprite",
                             "rank1Img",
                             "rank2Img",
                             "rank3Img",
                             "GreenPoint",
                             "Diamond",
                             "BlackPoint",
                             "DestroyBall",
                             "Ball",
                             "Launcher",
                             "Background1",
                             "Background6",
                             "IconSoundOn",
                             "IconSoundOff",
                             "ButtonPlay",
                             "DemoRing"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST(CountryTable, EveryCountryHasItsFlag) {
    const std::string table = countryTable();
    ASSERT_FALSE(table.empty());
    const std::vector<SpriteInfo> flags = art::flagSprites(table);
    // 249 countries and the placeholder, which has to come last because the checks below take it
    // from back().
    ASSERT_EQ(flags.size(), 249u + 1u);
    EXPECT_EQ(flags.back().name, art::kPlaceholderFlag);
    const std::string placeholder = readFile(std::string(SPIN_TEST_ASSET_DIR) + "/" + flags.back().source);
    ASSERT_FALSE(placeholder.empty());
    std::set<std::string> names;
    for (const SpriteInfo& flag : flags) {
        SCOPED_TRACE(flag.name);
        EXPECT_TRUE(names.insert(flag.name).second) << "two countries share a name";
        const std::string file = readFile(std::string(SPIN_TEST_ASSET_DIR) + "/" + flag.source);
        EXPECT_FALSE(file.empty()) << flag.source;
        // The flag build puts the placeholder in for a country the flag package lacks.
        if (&flag != &flags.back()) {
            // Files are compared byte for byte. The placeholder itself is left out by its address,
            // which works because the loop holds references into the same vector.
            EXPECT_NE(file, placeholder) << "no flag of its own";
        }
        EXPECT_EQ(flag.name.find('\\'), std::string::npos) << "escaped line break left in the name";
    }
    // A long name keeps its line break, which the country list and the lookups share.
    EXPECT_TRUE(names.contains("Bosnia and\nHerzegovina"));
    EXPECT_TRUE(names.contains("United States"));
}

TEST(CountryTable, GeneratorRewritesItByteForByte) {
    // The exit status must be 0, so a machine without python3 fails here too.
    const std::string command =
        std::string("python3 ") + SPIN_SOURCE_DIR + "/tools/gen_country_table.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(CountryTable, LinesFollowTheTableRules) {
    struct Case {
        const char* table;
        std::vector<std::pair<std::string, std::string>> want;  // name, source
    };
    // The code before the first equals sign gives the file name in lower case and the rest is the
    // name: XX=A=B yields A=B from Flags/xx.svg. Comments, blank lines and lines without an equals
    // sign yield nothing, a carriage return is dropped, and the first of two lines for one code
    // wins.
    const Case cases[] = {
        {"US=United States\n", {{"United States", "Flags/us.svg"}}},
        {"#US=United States\nUS\n\n", {}},
        {"CD=DR Congo\r\nBA=Bosnia and\\nHerzegovina",
         {{"DR Congo", "Flags/cd.svg"}, {"Bosnia and\nHerzegovina", "Flags/ba.svg"}}},
        {"XX=A=B\n", {{"A=B", "Flags/xx.svg"}}},
        // Not a two-letter code (a blank in front, lower case, a path): no flag file to find.
        {" US=United States\nus=x\n../=y\n", {}},
        {"FR=France\nFR=Again\n", {{"France", "Flags/fr.svg"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<SpriteInfo> flags = art::flagSprites(c.table);
        // The extra one is the placeholder, present even when no line of the table is accepted.
        // Stopping here on a wrong size keeps the indexing below in range.
        ASSERT_EQ(flags.size(), c.want.size() + 1);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(flags[i].name, c.want[i].first);
            EXPECT_EQ(flags[i].source, c.want[i].second);
        }
        EXPECT_EQ(flags.back().name, art::kPlaceholderFlag);
    }
}

TEST(SpriteCatalog, RegisteredWithTheStoreAndDrawnOnUse) {
    Log log;
    log.setEcho(false);
    std::vector<std::string> errors;
    // Listening starts before the store exists, so errors from registration are caught as well as
    // those from drawing.
    log.addListener([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    AssetStore store(SPIN_TEST_ASSET_DIR, log);
    art::registerSprites(store);
    EXPECT_EQ(store.spriteCount(), static_cast<int>(art::spriteCatalog().size()) + 249 + 1);
    for (const char* name : {"Diamond", "Background3", "Germany", "Bosnia and\nHerzegovina"}) {
        SCOPED_TRACE(name);
        const Sprite s = store.sprite(name);
        ASSERT_TRUE(s);
        const SpriteBitmap* img = store.spriteBitmap(s);
        ASSERT_NE(img, nullptr);
        // The conversion gives the four-byte pixels that opaquePixels steps through.
        EXPECT_GT(opaquePixels(toRgba(img->image)), 0);
    }
    ASSERT_TRUE(store.sprite(art::kPlaceholderFlag));
    EXPECT_NE(store.spriteBitmap(store.sprite(art::kPlaceholderFlag)), nullptr);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SvgRaster, BadFilesGiveAnErrorNotACrash) {
    const fs::path dir = fs::temp_directory_path() / "spinshot_svg_raster_test";
    fs::create_directories(dir);
    const struct {
        const char* name;
        const char* content;  // nullptr: no file at all
        int width, height;
    } cases[] = {
        {"missing.svg", nullptr, 32, 32},
        {"empty.svg", "", 32, 32},
        {"truncated.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect", 32, 32},
        {"not-svg.svg", "\x89PNG\r\n\x1a\n garbage", 32, 32},
        {"zero-size.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>", 0, 32},
        {"huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>", 100000, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        // The folder name is fixed, so a file left by an earlier run could otherwise turn up as
        // missing.svg.
        fs::remove(file);
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the rasteriser opens it.
        if (c.content) std::ofstream(file, std::ios::binary) << c.content;
        std::string error;
        // The last two files are well-formed; it is the requested size that must be refused. At
        // four bytes a pixel, 100000 by 100000 would need 40 GB.
        EXPECT_FALSE(rasterizeSvg(file.string(), c.width, c.height, &error));
        EXPECT_FALSE(error.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spin::test
