// spinshot: the game, windowed or headless, optionally driven by an automation script.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Backends.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/automation/Script.hpp"
#include "engine/automation/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/MainLoop.hpp"
#include "frontend/LevelChoice.hpp"
#include "scenes/SceneList.hpp"

namespace {

// Set by SIGINT and SIGTERM, so that a run ended from outside still commits its state and
// writes its recording.
volatile std::sig_atomic_t interruptedBySignal = 0;
void onSignal(int) { interruptedBySignal = 1; }

std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/spinshot";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/spinshot";
    return std::filesystem::temp_directory_path().string() + "/spinshot";
}

bool parseWindowSize(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    return (in >> w >> x >> h) && x == 'x' && in.eof() && w >= 100 && h >= 100 && w <= 16384 && h <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Spinshot: a spinning puzzle shooter"};
    cli.set_version_flag("--version", std::string("spinshot ") + SPIN_VERSION);
    std::string dataDir = defaultDataFolder();
    std::vector<std::string> assetDirs;
    std::string window = "540x960";
    std::string scriptFile, recordFile;
    bool fullscreen = false, headless = false;
    uint64_t seed = 1;
    cli.add_option("--data-dir", dataDir, "Folder for saved state (default $XDG_DATA_HOME/spinshot)");
    cli.add_option("--assets", assetDirs,
                   "Asset folder searched before the packaged assets (repeatable; earlier folders win)");
    cli.add_option("--window", window, "Window size WxH in pixels")->default_val(window);
    cli.add_flag("--fullscreen", fullscreen, "Start in fullscreen");
    cli.add_option("--seed", seed, "Random seed; the same seed and input give the same run")->default_val(seed);
    cli.add_flag("--headless", headless, "No window and no audio device; frames run as fast as they can");
    cli.add_option("--script", scriptFile, "Automation script to play into the game");
    cli.add_option("--record", recordFile, "Write this run's input as a script that replays it");
    int stage = 0;
    std::string mode = "normal";
    bool tutorial = false;
    CLI::Option* stageOption = cli.add_option("--stage", stage, "Open the play scene on stage N")
                                   ->check(CLI::Range(1, 1000000));
    cli.add_option("--mode", mode, "With --stage: normal (moves) or time (clock)")
        ->check(CLI::IsMember({"normal", "time"}))
        ->needs(stageOption);
    cli.add_flag("--tutorial", tutorial, "Open the play scene on the tutorial (stage 1)");
    CLI11_PARSE(cli, argc, argv);
    if (tutorial && (stage > 1 || mode != "normal")) {
        std::cerr << "spinshot: --tutorial plays stage 1 in normal mode\n";
        return 2;
    }

    int width = 0, height = 0;
    if (!parseWindowSize(window, width, height)) {
        std::cerr << "spinshot: --window takes WxH, for example 540x960\n";
        return 2;
    }

    std::vector<spin::ScriptCommand> commands;
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::cerr << "spinshot: cannot read the script " << scriptFile << "\n";
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        spin::ScriptError error;
        auto parsed = spin::parseScript(ss.str(), &error);
        if (!parsed) {
            std::cerr << scriptFile << ":" << error.line << ": " << error.message << "\n";
            return 2;
        }
        commands = std::move(*parsed);
    }

    spin::EngineConfig config;
    config.dataFolder = dataDir;
    config.assetFolder = spin::AssetStore::defaultFolder(argv[0]);
    config.assetOverlays = assetDirs;
    config.seed = seed;
    config.scenes = spin::gameScenes();
    config.onStart = spin::registerGameAssets;
    if (stage > 0 || tutorial) {
        // The level grid's choice, made before the play scene starts.
        config.startScene = "GamePlay";
        config.onStart = [stage, tutorial, normal = mode == "normal"](spin::Runtime& rt) {
            spin::registerGameAssets(rt);
            if (tutorial) spin::writeTutorialChoice(rt.prefs());
            else spin::writeLevelChoice(rt.prefs(), stage, normal);
        };
    }

    std::unique_ptr<spin::Backend> backend =
        headless ? spin::makeHeadlessBackend() : spin::makeWindowBackend(width, height, fullscreen);
    if (!backend) return 1;
    spin::Engine engine(std::move(config), backend.get());
    spin::attachBackend(*backend, engine);

    std::unique_ptr<spin::ScriptRunner> runner;
    if (!scriptFile.empty()) runner = std::make_unique<spin::ScriptRunner>(engine, std::move(commands), scriptFile);
    std::unique_ptr<spin::InputRecorder> recorder;
    if (!recordFile.empty()) recorder = std::make_unique<spin::InputRecorder>(seed);

    if (headless) {
        // The window back end hears these as a window close already.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        if (!runner) engine.log().info("headless without --script: running until interrupted");
    }
    const auto result = spin::runMainLoop(engine, *backend, runner.get(), recorder.get(), headless,
                                          [] { return interruptedBySignal != 0; });
    if (recorder) {
        std::ofstream out(recordFile, std::ios::binary | std::ios::trunc);
        out << recorder->script();
        if (!out) {
            std::cerr << "spinshot: cannot write the recording " << recordFile << "\n";
            return 1;
        }
    }
    if (runner && runner->status() == spin::ScriptRunner::Status::Failed) {
        std::cerr << runner->failure() << "\n";
        return 2;
    }
    return result.exitCode;
}
