// Libraries a run may not need are opened when first needed: the SVG library (and cairo) when
// the sprite cache misses, the HTTP client (and the TLS library behind it) when a board on a
// server is first reached. The game's own process is looked at, as a player starts it; in this
// process only what the lazy loading itself does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SpriteCache.hpp"
#include "engine/online/HttpConnection.hpp"
#include "platform/Log.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/RunGame.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

// The libraries mapped into process `pid` ("self" for this one), as /proc lists them.
std::string mapsOf(const std::string& pid) {
    std::ifstream maps("/proc/" + pid + "/maps");
    return std::string((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
}

// The process whose command line holds `marker`, or "".
std::string processWith(const std::string& marker) {
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(e.path() / "cmdline");
        const std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmd.find(marker) != std::string::npos && cmd.find("--headless") != std::string::npos) return name;
    }
    return {};
}

// A start whose sprites all come drawn, with the board on the device, loads neither librsvg
// nor cairo, and nothing of the HTTP client (cpp-httplib): a first start at a window size the
// sprites were baked for, and a start after the first at a size they were not baked for.
TEST(LazyLibraries, AStartFromDrawnSpritesLoadsNeitherTheSvgLibraryNorTheHttpClient) {
    const struct {
        const char* name;
        const char* window;
        bool startedBefore;
    } cases[] = {{"first start, baked size", "1080x1920", false},
                 {"second start, size not baked", "600x1000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string data = dir.path() + "/data", cache = dir.path() + "/cache";
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        auto script = [&](const std::string& name, const std::string& text) {
            const std::string file = dir.path() + "/" + name;
            std::ofstream(file) << text;
            return file;
        };
        if (c.startedBefore) {
            const std::string first =
                script("first.txt", "frames 3\nscreenshot " + dir.path() + "/first.png\nquit\n");
            const GameRun cold =
                runGame({"--headless", "--window", c.window, "--data-dir", data, "--script", first});
            ASSERT_EQ(cold.status, 0) << cold.err;
            ASSERT_FALSE(fs::is_empty(cache)) << "the first start drew nothing of its own";
        }
        const std::string shot = dir.path() + "/second.png";
        const std::string second =
            script("second.txt", "frames 3\nscreenshot " + shot + "\nwait 3600\nquit\n");
        RunningGame game({"--headless", "--window", c.window, "--data-dir", data, "--script", second});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(shot) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string pid = processWith(data);
        const std::string maps = pid.empty() ? "" : mapsOf(pid);
        game.stop(SIGTERM);
        ::unsetenv("XDG_CACHE_HOME");
        ASSERT_TRUE(fs::exists(shot)) << "the start drew nothing";
        ASSERT_FALSE(maps.empty()) << "the game's process was not found";
        if (!c.startedBefore) {
            EXPECT_FALSE(fs::exists(cache)) << "a baked sprite was drawn again";
        }
        // The TLS library comes with cpp-httplib (other builds may bring it with libpq).
        for (const char* lib : {"librsvg", "libcairo", "libspinshot-http", "libcpp-httplib"})
            EXPECT_EQ(maps.find(lib), std::string::npos) << lib << " is loaded";
    }
}

// A sprite the cache does not hold is drawn through the library opened for it.
TEST(LazyLibraries, ACacheMissDrawsThroughTheSvgLibraryOpenedForIt) {
    // Linked, its functions would be found from anywhere; opened on demand, only through it.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "rsvg_handle_new_from_file"), nullptr) << "librsvg is linked";
    TempFolder dir;
    const std::string source = dir.path() + "/dot.svg";
    std::ofstream(source) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                          << "<circle cx='5' cy='5' r='4' fill='#ff8800'/></svg>";
    Log log;
    log.setEcho(false);
    AssetStore store(dir.path(), log);
    store.setSpriteCache(dir.path() + "/cache");
    store.registerSprite({"Dot", "dot.svg", 40, 40});
    const SpriteBitmap* b = store.spriteBitmap(store.sprite("Dot"), 2.0f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->image.width, 80);
    EXPECT_NE(mapsOf("self").find("librsvg"), std::string::npos);
}

// A connection to a board on a server loads the HTTP client for itself; with nothing listening
// the call fails as a server that does not answer.
TEST(LazyLibraries, AConnectionToAServerLoadsTheHttpClient) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "spin_make_http_client"), nullptr) << "the HTTP client is linked";
    HttpConnection connection("http://127.0.0.1:9",
                              HttpTimeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                           std::chrono::milliseconds(200)});
    EXPECT_NE(mapsOf("self").find("libspinshot-http"), std::string::npos);
    const auto answer = connection.login({});
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().message.find("no answer from http://127.0.0.1:9"), std::string::npos)
        << answer.error().message;
}

}  // namespace
}  // namespace spin::test
