// Drawn sprites kept on disk between runs: what comes back is what was drawn, a changed source
// or size is drawn afresh, damaged entries read as absent, and the folder keeps to its limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SpriteCache.hpp"
#include "platform/Log.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

void writeSvg(const std::string& file, const char* fill) {
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                        << "<circle cx='5' cy='5' r='4' fill='" << fill << "'/></svg>";
}

SpriteBitmap drawn(const std::string& file, int w, int h) {
    SpriteBitmap b;
    b.image = *rasterizeSvgArgb(file, w, h, nullptr);
    b.analyse();
    return b;
}

class SpriteCacheTest : public ::testing::Test {
protected:
    TempFolder dir;
    std::string source = dir.path() + "/dot.svg";
    std::string folder = dir.path() + "/cache";
    void SetUp() override { writeSvg(source, "#ff8800"); }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
        return out;
    }
};

TEST_F(SpriteCacheTest, ADrawnSpriteComesBackAsItWasDrawn) {
    const SpriteBitmap b = drawn(source, 48, 48);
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
    writeSvg(source, "#0088ff");
    EXPECT_EQ(SpriteCache(folder).load(source, 48, 48), nullptr);
}

TEST_F(SpriteCacheTest, DamagedEntriesReadAsAbsent) {
    const SpriteBitmap b = drawn(source, 48, 48);
    const struct {
        const char* name;
        void (*damage)(const fs::path&);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteCache cache(folder);
        cache.save(source, b);
        cache.flush();
        ASSERT_EQ(entries().size(), 1u);
        c.damage(entries().front());
        EXPECT_EQ(cache.load(source, 48, 48), nullptr);
        fs::remove_all(folder);
    }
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

}  // namespace
}  // namespace spin::test
