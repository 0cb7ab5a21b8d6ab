// Libraries a run may not need are opened when first needed: the SVG library (and cairo) when
// the sprite cache misses, the HTTP client (and the TLS library behind it) when a board on a server is
// first reached. Each case runs in a process of its own (one ctest case a test).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SpriteCache.hpp"
#include "engine/online/HttpConnection.hpp"
#include "platform/Log.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

// Whether a library whose file name holds `name` is mapped into this process.
bool loaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// A start whose sprites all come from the cache never loads the SVG library (and what it
// brings, some 9 MB resident); the first miss loads it and draws.
TEST(LazyLibraries, TheSvgLibraryIsLoadedOnlyWhenASpriteMustBeDrawn) {
    TempFolder dir;
    const std::string source = dir.path() + "/dot.svg", folder = dir.path() + "/cache";
    std::ofstream(source) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                          << "<circle cx='5' cy='5' r='4' fill='#ff8800'/></svg>";
    // Linked, its functions would be found from anywhere; opened on demand, only through it.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "rsvg_handle_new_from_file"), nullptr) << "librsvg is linked";
    if (loaded("librsvg")) GTEST_SKIP() << "an earlier test in this process drew an SVG";
    Log log;
    log.setEcho(false);
    // An entry as a run before this one left it, written without drawing anything.
    SpriteBitmap kept;
    kept.image.width = kept.image.height = 40;
    kept.image.pixels.assign(40 * 40, 0xff102030u);
    kept.analyse();
    SpriteCache(folder).save(source, kept);
    AssetStore store(dir.path(), log);
    store.setSpriteCache(folder);
    store.registerSprite({"Dot", fs::relative(source, dir.path()).string(), 40, 40});
    ASSERT_NE(store.spriteBitmap(store.sprite("Dot"), 1.0f), nullptr);
    EXPECT_FALSE(loaded("librsvg"));
    EXPECT_FALSE(loaded("libcairo"));
    const SpriteBitmap* missed = store.spriteBitmap(store.sprite("Dot"), 2.0f);
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(missed->image.width, 80);
    EXPECT_TRUE(loaded("librsvg"));
}

TEST(LazyLibraries, TheHttpClientIsLoadedOnlyWhenABoardOnAServerIsReached) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "spin_make_http_client"), nullptr) << "the HTTP client is linked";
    if (loaded("libspinshot-http")) GTEST_SKIP() << "an earlier test in this process reached a server";
    EXPECT_FALSE(loaded("libssl"));
    EXPECT_FALSE(loaded("libcrypto"));
    // Nothing listens there: the call fails, after the client was loaded to make it.
    HttpConnection connection("http://127.0.0.1:9",
                              HttpTimeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                           std::chrono::milliseconds(200)});
    EXPECT_TRUE(loaded("libspinshot-http"));
    const auto answer = connection.login({});
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().message.find("no answer from http://127.0.0.1:9"), std::string::npos)
        << answer.error().message;
}

}  // namespace
}  // namespace spin::test
