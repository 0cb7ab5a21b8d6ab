// spinshot-demo: the engine demo (a spinning ring with points, a launcher, balls fired on taps,
// labels in six scripts) on the game's own back ends and main loop. The desktop benchmark
// measures it against the empty SDL2 program, as it did when the game opened on it.
//
//   spinshot-demo --data-dir DIR [--script FILE] [--headless]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Backends.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/automation/Script.hpp"
#include "engine/automation/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/MainLoop.hpp"
#include "game/sandbox/DemoScene.hpp"
#include "game/scenes/SceneList.hpp"

int main(int argc, char** argv) {
    std::string dataDir, scriptFile;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            scriptFile = argv[++i];
        else
            dataDir.clear(), i = argc;
    }
    if (dataDir.empty()) {
        std::fprintf(stderr, "usage: spinshot-demo --data-dir DIR [--script FILE] [--headless]\n");
        return 2;
    }
    std::vector<spin::ScriptCommand> commands;
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        spin::ScriptError error;
        auto parsed = spin::parseScript(ss.str(), &error);
        if (!in || !parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptFile.c_str(), error.line, error.message.c_str());
            return 2;
        }
        commands = std::move(*parsed);
    }
    spin::EngineConfig config;
    config.dataFolder = dataDir;
    config.assetFolder = SPIN_DEMO_ASSET_DIR;
    config.spriteCacheFolder = spin::SpriteCache::defaultFolder();
    config.scenes = {{"Demo", spin::buildDemoScene}};
    config.onStart = spin::registerGameAssets;
    auto backend = headless ? spin::makeHeadlessBackend() : spin::makeWindowBackend(540, 960, false);
    if (!backend) return 1;
    spin::Engine engine(std::move(config), backend.get());
    spin::attachBackend(*backend, engine);
    std::unique_ptr<spin::ScriptRunner> runner;
    if (!scriptFile.empty())
        runner = std::make_unique<spin::ScriptRunner>(engine, std::move(commands), scriptFile);
    const auto result = spin::runMainLoop(engine, *backend, runner.get(), nullptr, headless);
    return runner && runner->status() == spin::ScriptRunner::Status::Failed ? 2 : result.exitCode;
}
