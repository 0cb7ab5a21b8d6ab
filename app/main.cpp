// spinshot: the game, windowed or headless, optionally driven by an automation script.
#include <csignal>
#include <iostream>
#include <memory>

#include "app/Options.hpp"
#include "app/PlayStage.hpp"
#include "backends/headless/HeadlessBackend.hpp"
#include "backends/sdl/SdlMessageBox.hpp"
#include "backends/sdl/SdlWindowBackend.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/automation/Script.hpp"
#include "engine/automation/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/MainLoop.hpp"
#include "engine/judge/ProcessJudge.hpp"
#include "engine/os/DataFolderLock.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/sandbox/Sandbox.hpp"
#include "game/scenes/SceneList.hpp"

namespace {

// Set by SIGINT and SIGTERM, so that a run ended from outside still commits its state and
// writes its recording.
volatile std::sig_atomic_t interruptedBySignal = 0;
// Only stores the flag, since very little else is permitted inside a signal handler. The lambda
// handed to runMainLoop reads it, so the loop ends in its own way and the code after it still
// runs.
void onSignal(int) { interruptedBySignal = 1; }

std::unique_ptr<spin::Backend> makeBackend(const spin::Options& options) {
    if (options.headless) return std::make_unique<spin::HeadlessBackend>();
    auto window = std::make_unique<spin::SdlWindowBackend>(options.width, options.height, options.fullscreen);
    if (!window->ok()) return nullptr;
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = spin::parseOptions(argc, argv, std::cout, std::cerr);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const spin::Options& options = std::get<spin::Options>(parsed);

    std::vector<spin::ScriptCommand> commands;
    if (!options.scriptFile.empty()) {
        spin::ScriptError error;
        auto script = spin::parseScript(options.scriptText, &error);
        if (!script) {
            std::cerr << options.scriptFile << ":" << error.line << ": " << error.message << "\n";
            return 2;
        }
        commands = std::move(*script);
    }

    // One copy of the game a data folder: a second one would read the first one's saved
    // state once and then write over it. It leaves before touching anything.
    spin::DataFolderLock lock(options.dataDir);
    if (lock.state() == spin::DataFolderLock::State::InUse) {
        const std::string line = "Spinshot is already running with the data folder " + options.dataDir;
        std::cerr << "spinshot: " << line << "\n";
        if (!options.headless)
            spin::showErrorBox("Spinshot is already running",
                               line + ".\nSwitch to its window, or close it and start again.");
        return 1;
    }
    if (lock.state() == spin::DataFolderLock::State::Unavailable)
        std::cerr << "spinshot: cannot lock the data folder " << options.dataDir << " (" << lock.error()
                  << "); another copy of the game would go unnoticed\n";

    spin::EngineConfig config;
    config.dataFolder = options.dataDir;
    config.assetFolder = spin::AssetStore::defaultFolder(argv[0]);
    config.assetOverlays = options.assetDirs;
    config.spriteCacheFolder = spin::SpriteCache::defaultFolder();
    config.seed = options.seed;
    config.onlineServer = options.server;
    config.scenes = options.sandbox.empty() ? spin::gameScenes() : spin::sandboxScene(options.sandbox);
    config.onStart = spin::registerGameAssets;
    const auto& insets = options.safeInsets;
    config.safeInsets = {float(insets[0]), float(insets[1]), float(insets[2]), float(insets[3])};
    std::string adsProblem;
    spin::HouseSettings ads = options.ads.empty() ? spin::HouseSettings::fromEnvironment(&adsProblem)
                                                  : *spin::HouseSettings::forMode(options.ads);
    if (!adsProblem.empty()) std::cerr << "spinshot: " << adsProblem << "\n";
    ads.seed = options.seed;
    config.adNetwork = spin::HouseNetwork::factory(ads);
    config.stageJudge =
        spin::ProcessJudge::factory(spin::ProcessJudge::stageTool(spin::ProcessJudge::findStageTool()));
    if (!options.playStage.empty()) {
        // Brought in before the game starts; a file it cannot play leaves the game to start as
        // usual, with the reason on the terminal and in the log.
        std::string why;
        const int id = spin::importForPlay(options.playStage, options.dataDir, options.assetDirs, &why);
        if (id > 0) {
            config.startScene = "GamePlay";
            config.onStart = [id, normal = options.normalMode](spin::Runtime& rt) {
                spin::registerGameAssets(rt);
                spin::writeOwnStageChoice(rt.prefs(), id, normal, false);
            };
        } else {
            std::cerr << "spinshot: " << why << "\n";
            config.onStart = [why](spin::Runtime& rt) {
                spin::registerGameAssets(rt);
                rt.log().error(why);
            };
        }
    } else if (options.stage > 0 || options.tutorial) {
        // The level grid's choice, made before the play scene starts.
        config.startScene = "GamePlay";
        config.onStart = [stage = options.stage, tutorial = options.tutorial,
                          normal = options.normalMode](spin::Runtime& rt) {
            spin::registerGameAssets(rt);
            if (tutorial)
                spin::writeTutorialChoice(rt.prefs());
            else
                spin::writeLevelChoice(rt.prefs(), stage, normal);
        };
    }

    // A leaderboard server that hangs up while a call is written to it must fail that call,
    // not end the game (and its unsaved frame) by the signal a write to a closed socket sends.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<spin::Backend> backend = makeBackend(options);
    if (!backend) return 1;
    spin::Engine engine(std::move(config), backend.get());
    backend->attach(engine);
    // A window tells its own size; a headless run takes the shape it was given.
    if (options.headless) engine.setOutputSize(options.width, options.height);

    std::unique_ptr<spin::ScriptRunner> runner;
    if (!options.scriptFile.empty())
        runner = std::make_unique<spin::ScriptRunner>(engine, std::move(commands), options.scriptFile);
    std::unique_ptr<spin::InputRecorder> recorder;
    if (options.record) recorder = std::make_unique<spin::InputRecorder>(options.seed);

    if (options.headless) {
        // The window back end hears these as a window close already.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        if (!runner) engine.log().info("headless without --script: running until interrupted");
    }
    const auto result = spin::runMainLoop(engine, *backend, runner.get(), recorder.get(), options.headless,
                                          [] { return interruptedBySignal != 0; });
    if (recorder && !spin::writeRecording(options, recorder->script())) {
        std::cerr << "spinshot: cannot write the recording " << options.recordFile << "\n";
        return 1;
    }
    if (runner && runner->status() == spin::ScriptRunner::Status::Failed) {
        std::cerr << runner->failure() << "\n";
        return 2;
    }
    return result.exitCode;
}
