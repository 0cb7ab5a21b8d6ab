// Drawn sprites kept on disk between runs: what comes back is what was drawn, a changed source
// or size is drawn afresh, damaged entries read as absent, and the folder keeps to its limit.
// The baked cache, drawn at build time, holds wherever the assets are installed, and is what
// the engine draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SpriteCache.hpp"
#include "game/art/SpriteCatalog.hpp"
#include "platform/Log.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

// A centred disc of radius 4 in a 10 by 10 box leaves a clear border and looks the same however it
// is turned, which the round-trip test relies on.
void writeSvg(const std::string& file, const char* fill) {
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                        << "<circle cx='5' cy='5' r='4' fill='" << fill << "'/></svg>";
}

// The result is dereferenced unchecked, so the source must be a drawable file. analyse() comes
// after the image is set because it works out the facts about those pixels that the cache must
// also bring back.
SpriteBitmap drawn(const std::string& file, int w, int h) {
    SpriteBitmap b;
    b.image = *rasterizeSvgArgb(file, w, h, nullptr);
    b.analyse();
    return b;
}

class SpriteCacheTest : public ::testing::Test {
protected:
    // dir must stay declared first: members are initialised in order, and the two paths below are
    // built from it.
    TempFolder dir;
    std::string source = dir.path() + "/dot.svg";
    std::string folder = dir.path() + "/cache";
    void SetUp() override { writeSvg(source, "#ff8800"); }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        // With an error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
        return out;
    }
};

TEST_F(SpriteCacheTest, ADrawnSpriteComesBackAsItWasDrawn) {
    const SpriteBitmap b = drawn(source, 48, 48);
    // Saving and loading use separate cache objects, so the sprite can come back only by way of
    // the disk.
    SpriteCache(folder).save(source, b);
    const auto back = SpriteCache(folder).load(source, 48, 48);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image.pixels, b.image.pixels);
    EXPECT_EQ(back->clearAround, b.clearAround);
    EXPECT_EQ(back->sameAtEveryAngle, b.sameAtEveryAngle);
    EXPECT_TRUE(back->sameAtEveryAngle) << "a disc looks the same at every angle";
    EXPECT_EQ(back->opaque, b.opaque);
    EXPECT_EQ(back->sparse, b.sparse);
    EXPECT_EQ(SpriteCache(folder).load(source, 47, 48), nullptr) << "another size is not the same entry";
    EXPECT_EQ(SpriteCache().load(source, 48, 48), nullptr) << "no folder, no cache";
}

TEST_F(SpriteCacheTest, AChangedSourceIsDrawnAfresh) {
    SpriteCache(folder).save(source, drawn(source, 48, 48));
    // The file's time moves on even on coarse clocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The new colour has as many characters as the old one, so the file keeps its length and a
    // comparison of sizes alone would miss the change.
    writeSvg(source, "#0088ff");
    EXPECT_EQ(SpriteCache(folder).load(source, 48, 48), nullptr);
}

TEST_F(SpriteCacheTest, DamagedEntriesReadAsAbsent) {
    const SpriteBitmap b = drawn(source, 48, 48);
    const struct {
        const char* name;
        void (*damage)(const fs::path&);
        bool bakedOnly = false;  // a raw pixel damaged is still a picture: only packing can tell
    } cases[] = {
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"one byte more", [](const fs::path& f) { std::ofstream(f, std::ios::app) << 'x'; }},
        {"another header",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(9);
             io.put('\x7f');
         }},
        {"garbage",
         [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(40000, '\xa5'); }},
        // The packed length read from the header must not be believed past the pixels' own.
        {"packed length past the pixels",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(36);
             const uint32_t huge = 0xfffffff0u;
             io.write(reinterpret_cast<const char*>(&huge), sizeof huge);
         }},
        {"packed pixels damaged in their middle",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             uint32_t pathBytes = 0, packedBytes = 0;
             io.seekg(32);
             io.read(reinterpret_cast<char*>(&pathBytes), 4);
             io.read(reinterpret_cast<char*>(&packedBytes), 4);
             const std::streamoff at = 56 + pathBytes + packedBytes / 2;
             io.seekg(at);
             const char c = static_cast<char>(io.get());
             io.seekp(at);
             io.put(static_cast<char>(c ^ 0x10));
         },
         true},
    };
    for (const bool baked : {false, true})
        for (const auto& c : cases) {
            if (c.bakedOnly && !baked) continue;
            SCOPED_TRACE(std::string(c.name) + (baked ? ", baked" : ""));
            SpriteCache cache = baked ? SpriteCache::baked(folder, dir.path()) : SpriteCache(folder);
            cache.save(source, b);
            cache.flush();
            ASSERT_EQ(entries().size(), 1u);
            ASSERT_NE(cache.load(source, 48, 48), nullptr);
            c.damage(entries().front());
            EXPECT_EQ(cache.load(source, 48, 48), nullptr);
            fs::remove_all(folder);
        }
}

// Installed, the assets have another path and new file times: a baked entry still holds, as
// long as its source holds what it was drawn from.
TEST_F(SpriteCacheTest, ABakedEntryHoldsWhereverTheAssetsAreInstalled) {
    const fs::path built = dir.path() + "/built", installed = dir.path() + "/installed";
    fs::create_directories(built);
    writeSvg((built / "dot.svg").string(), "#ff8800");
    const SpriteBitmap b = drawn((built / "dot.svg").string(), 48, 48);
    SpriteCache::baked((built / "Baked").string(), built.string()).save((built / "dot.svg").string(), b);
    EXPECT_LT(fs::file_size(*fs::directory_iterator(built / "Baked")),
              b.image.pixels.size() * sizeof(uint32_t))
        << "baked pixels are packed";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::copy(built, installed, fs::copy_options::recursive);
    const std::string file = (installed / "dot.svg").string();
    SpriteCache cache = SpriteCache::baked((installed / "Baked").string(), installed.string() + "/");
    const auto back = cache.load(file, 48, 48);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image.pixels, b.image.pixels);
    EXPECT_EQ(back->clearAround, b.clearAround);
    EXPECT_EQ(back->sameAtEveryAngle, b.sameAtEveryAngle);
    EXPECT_EQ(cache.load(source, 48, 48), nullptr)
        << "a source from another folder (an overlay) is not baked";
    writeSvg(file, "#0088ff");  // as long as it was, with other contents
    EXPECT_EQ(cache.load(file, 48, 48), nullptr);
}

TEST_F(SpriteCacheTest, KeepsToItsLimitDroppingTheLeastRecentlyUsed) {
    const uintmax_t entry = 48 * 48 * 4;  // about the size of one entry's pixels
    {
        SpriteCache cache(folder, 100 * entry);
        for (int size = 20; size < 48; ++size) {
            cache.save(source, drawn(source, size, size));
            // Written one after the other, each at a time of its own even on a coarse clock:
            // the order of use is what the limit keeps to.
            cache.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const auto before = entries().size();
    ASSERT_EQ(before, 28u);
    // The smallest one used again: it is the last to go.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(SpriteCache(folder).load(source, 20, 20), nullptr);
    SpriteCache(folder, 6 * entry).save(source, drawn(source, 48, 48));
    uintmax_t total = 0;
    for (const auto& e : entries()) total += fs::file_size(e);
    EXPECT_LE(total, 6 * entry + fs::file_size(entries().front()));
    EXPECT_LT(entries().size(), before);
    EXPECT_NE(SpriteCache(folder).load(source, 20, 20), nullptr);
    EXPECT_EQ(SpriteCache(folder).load(source, 21, 21), nullptr);
}

// The bitmap is copied when saved: the caller may change or free it at once, and what was
// saved is what comes back.
TEST_F(SpriteCacheTest, WhatIsSavedIsWhatWasDrawnThenEvenIfTheBitmapChangesAfter) {
    SpriteBitmap b = drawn(source, 48, 48);
    const std::vector<uint32_t> saved = b.image.pixels;
    {
        SpriteCache cache(folder);
        cache.save(source, b);
        std::fill(b.image.pixels.begin(), b.image.pixels.end(), 0xffffffffu);
    }
    const auto back = SpriteCache(folder).load(source, 48, 48);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image.pixels, saved);
}

TEST_F(SpriteCacheTest, TheAssetStoreDrawsOnceAndReadsBackAfter) {
    Log log;
    log.setEcho(false);
    const SpriteInfo info{"Dot", fs::relative(source, dir.path()).string(), 40, 40};
    std::vector<uint32_t> first;
    for (int run = 0; run < 2; ++run) {
        {
            AssetStore store(dir.path(), log);
            store.setSpriteCache(folder);
            store.registerSprite(info);
            const SpriteBitmap* b = store.spriteBitmap(store.sprite("Dot"), 1.5f);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->image.width, 60);
            EXPECT_FLOAT_EQ(b->pixelsPerUnit, 1.5f);
            if (run == 0)
                first = b->image.pixels;
            else
                EXPECT_EQ(b->image.pixels, first);
        }
        // The store finishes its writes when it goes.
        EXPECT_EQ(entries().size(), 1u);
    }
}

// Noise packs to more than it was: it is kept as it is, and comes back the same.
TEST_F(SpriteCacheTest, ABakedPictureThatDoesNotPackIsKeptAsItIs) {
    SpriteBitmap b = drawn(source, 48, 48);
    uint32_t x = 12345;
    for (uint32_t& p : b.image.pixels) p = (x = x * 1664525u + 1013904223u);
    SpriteCache cache = SpriteCache::baked(folder, dir.path());
    cache.save(source, b);
    const auto back = cache.load(source, 48, 48);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image.pixels, b.image.pixels);
}

// The player's own cache first, then the baked one, and only then a drawing: each is told apart
// by a picture of its own kept for the same source.
TEST_F(SpriteCacheTest, TheAssetStoreLooksInThePlayersCacheThenTheBakedOneThenDraws) {
    Log log;
    log.setEcho(false);
    const std::string blue = dir.path() + "/blue.svg", green = dir.path() + "/green.svg";
    writeSvg(blue, "#0000ff");
    writeSvg(green, "#00ff00");
    SpriteCache::baked(dir.path() + "/" + AssetStore::kBakedSprites, dir.path())
        .save(source, drawn(blue, 60, 60));
    const auto shown = [&] {
        AssetStore store(dir.path(), log);
        store.setSpriteCache(folder);
        store.registerSprite({"Dot", "dot.svg", 40, 40});
        const SpriteBitmap* b = store.spriteBitmap(store.sprite("Dot"), 1.5f);
        EXPECT_NE(b, nullptr);
        return b ? b->image.pixels : std::vector<uint32_t>{};
    };
    EXPECT_EQ(shown(), drawn(blue, 60, 60).image.pixels) << "the baked picture";
    EXPECT_TRUE(entries().empty()) << "what is baked is not kept again";
    SpriteCache(folder).save(source, drawn(green, 60, 60));
    EXPECT_EQ(shown(), drawn(green, 60, 60).image.pixels) << "the player's own";
    fs::remove_all(folder);
    fs::remove_all(dir.path() + "/" + AssetStore::kBakedSprites);
    EXPECT_EQ(shown(), drawn(source, 60, 60).image.pixels) << "drawn from the source";
}

// The build's baked sprites are byte for byte what the engine draws for the window sizes they
// were baked for, and are read, not drawn again.
TEST(BakedSprites, AreWhatTheEngineDraws) {
    const std::string assets = SPIN_TEST_ASSET_DIR;
    ASSERT_TRUE(fs::is_directory(assets + "/" + AssetStore::kBakedSprites));
    TempFolder dir;
    Log log;
    log.setEcho(false);
    AssetStore store(assets, log);
    store.setSpriteCache(dir.path() + "/cache");
    for (const SpriteInfo& info : art::spriteCatalog()) store.registerSprite(info);
    const struct {
        const char* sprite;
        float scale;  // 540x960, 1080x1920 and 390x844 windows
    } cases[] = {
        {"Background1", 0.5f}, {"GreenPoint", 1.0f}, {"Ball", 390.0f / 1080.0f}, {"Background1", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.scale));
        const Sprite s = store.sprite(c.sprite);
        const SpriteInfo* info = store.spriteInfo(s);
        ASSERT_NE(info, nullptr);
        const SpriteBitmap* baked = store.spriteBitmap(s, c.scale);
        ASSERT_NE(baked, nullptr);
        SpriteBitmap fresh;
        fresh.image = *rasterizeSvgArgb(assets + "/" + info->source, baked->image.width, baked->image.height,
                                        info->width, info->height, nullptr);
        fresh.analyse();
        EXPECT_EQ(baked->image.pixels, fresh.image.pixels);
        EXPECT_EQ(baked->clearAround, fresh.clearAround);
        EXPECT_EQ(baked->sameAtEveryAngle, fresh.sameAtEveryAngle);
        EXPECT_EQ(baked->opaque, fresh.opaque);
    }
    store.setSpriteCache(std::string());  // finishes the player's cache's writes
    EXPECT_FALSE(fs::exists(dir.path() + "/cache")) << "every one was baked";
}

}  // namespace
}  // namespace spin::test
