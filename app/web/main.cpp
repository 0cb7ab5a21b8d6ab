// spinshot in the browser: the page's canvas and storage, the same game and engine as the
// desktop, and the browser's frame callback driving the main loop.
//
// The page's address may carry what the desktop's command line does:
//   server=URL         the leaderboard server (http://HOST[:PORT] or https://…)
//   seed=N             the random seed
//   ads=MODE           normal, slow, failing or off
//   stage=N, mode=normal|time, tutorial   start in the play scene, as --stage does
//   sandbox=NAME       a sandbox scene instead of the game
// The page's automation interface (window.spinshot in the shell) plays scripts into the
// running game; a script the page holds in window.spinshotStartScript when the game starts
// plays from its first frame, as --script does.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/web/WebBackend.hpp"
#include "backends/web/WebStorage.hpp"
#include "engine/automation/Script.hpp"
#include "engine/automation/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/MainLoop.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/sandbox/Sandbox.hpp"
#include "game/scenes/SceneList.hpp"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetFolder = "/assets";
// The busy time of the last frames shown, for spin_web_frame_times.
constexpr size_t kKeptFrameTimes = 3600;

// A parameter of the page's address; empty when absent.
// clang-format off
EM_JS(char*, spin_web_parameter, (const char* name), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    return allocateUTF8(v);
});
// clang-format on

// clang-format off
EM_JS(char*, spin_web_start_script, (void), {
    var v = window.spinshotStartScript;
    if (typeof v !== "string") return 0;
    return allocateUTF8(v);
});
// clang-format on

std::string taken(char* v) {
    if (!v) return {};
    std::string out(v);
    free(v);
    return out;
}

std::string parameter(const char* name) { return taken(spin_web_parameter(name)); }

bool hasParameter(const char* name) {
    char* v = spin_web_parameter(name);
    free(v);
    return v != nullptr;
}

// The running game: made once the storage is in, kept for the life of the page.
struct Game {
    std::unique_ptr<spin::WebBackend> backend;
    std::unique_ptr<spin::Engine> engine;
    std::unique_ptr<spin::MainLoop> loop;
    std::unique_ptr<spin::ScriptRunner> script;
    std::string scriptProblem;
    int scriptLine = 0;
    std::string status;
    std::vector<double> busyMs;  // of the frames shown lately, milliseconds each
};

Game& game() {
    static Game g;
    return g;
}

// Parses `text` into the game's script; false with the problem and its line kept.
bool setScript(const std::string& text) {
    Game& g = game();
    spin::ScriptError error;
    auto commands = spin::parseScript(text, &error);
    if (!commands) {
        g.scriptProblem = "line " + std::to_string(error.line) + ": " + error.message;
        g.scriptLine = error.line > 0 ? error.line : -1;
        return false;
    }
    g.script = std::make_unique<spin::ScriptRunner>(*g.engine, std::move(*commands), "page script");
    g.scriptProblem.clear();
    return true;
}

// clang-format off
// Tells the page (window.spinshotPresented, when it is set) that a frame was shown.
EM_JS(void, spin_web_presented, (double frame, double busyMs), {
    if (window.spinshotPresented) window.spinshotPresented(frame, busyMs);
});
// clang-format on

void turn() {
    Game& g = game();
    const double started = emscripten_get_now();
    // 0: it stepped and presented (or stepped flat out); more: the next frame is not due yet.
    if (g.loop->turn() == 0.0) {
        const double busy = emscripten_get_now() - started;
        g.busyMs.push_back(busy);
        if (g.busyMs.size() > kKeptFrameTimes) g.busyMs.erase(g.busyMs.begin());
        spin_web_presented(static_cast<double>(g.engine->time().frameCount()), busy);
    }
    spin::WebStorage::syncIfWritten();
    if (g.loop->ended()) {
        g.loop->finish();
        spin::WebStorage::syncIfWritten();
        emscripten_cancel_main_loop();
    }
}

void start() {
    Game& g = game();
    spin::EngineConfig config;
    config.dataFolder = kDataFolder;
    config.assetFolder = kAssetFolder;
    config.onlineServer = parameter("server");
    const std::string seed = parameter("seed");
    config.seed = seed.empty()
                      ? static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
                      : std::strtoull(seed.c_str(), nullptr, 10);
    const std::string sandbox = parameter("sandbox");
    config.scenes = sandbox.empty() ? spin::gameScenes() : spin::sandboxScene(sandbox);
    config.onStart = spin::registerGameAssets;
    const std::string adsMode = parameter("ads");
    auto ads = spin::HouseSettings::forMode(adsMode.empty() ? "normal" : adsMode);
    if (!ads) {
        emscripten_log(EM_LOG_ERROR, "spinshot: ads=%s is not an advert mode (normal, slow, failing, off)",
                       adsMode.c_str());
        ads = spin::HouseSettings::forMode("normal");
    }
    ads->seed = config.seed;
    config.adNetwork = spin::HouseNetwork::factory(*ads);
    const int stage = std::atoi(parameter("stage").c_str());
    const bool tutorial = hasParameter("tutorial");
    if (stage > 0 || tutorial) {
        // The level grid's choice, made before the play scene starts.
        config.startScene = "GamePlay";
        config.onStart = [stage, tutorial, normal = parameter("mode") != "time"](spin::Runtime& rt) {
            spin::registerGameAssets(rt);
            if (tutorial)
                spin::writeTutorialChoice(rt.prefs());
            else
                spin::writeLevelChoice(rt.prefs(), stage, normal);
        };
    }

    g.backend = std::make_unique<spin::WebBackend>();
    g.engine = std::make_unique<spin::Engine>(std::move(config), g.backend.get());
    g.backend->attach(*g.engine);
    if (const std::string text = taken(spin_web_start_script()); !text.empty() && !setScript(text))
        emscripten_log(EM_LOG_ERROR, "spinshot: the page's start script is refused: %s",
                       g.scriptProblem.c_str());
    g.loop = std::make_unique<spin::MainLoop>(*g.engine, *g.backend, g.script.get(), nullptr, false);
    // 0: at the browser's own frame rate, which the loop turns into steps of 1/60 s.
    emscripten_set_main_loop(turn, 0, false);
}

}  // namespace

// The page's automation interface (the shell wraps these as Module.spinshot).
extern "C" {

// Plays the script from the next frame on, in place of one still running. 0 when it started;
// otherwise the line of the first problem (spin_web_script_status says what it is).
EMSCRIPTEN_KEEPALIVE int spin_web_run_script(const char* text) {
    Game& g = game();
    if (!g.loop) {
        g.scriptProblem = "the game has not started yet";
        return -1;
    }
    g.loop->setScript(nullptr);
    if (!setScript(text)) {
        g.script.reset();
        return g.scriptLine;
    }
    g.loop->setScript(g.script.get());
    return 0;
}

// "none", "running", "finished", "quit" or "failed: " and why.
EMSCRIPTEN_KEEPALIVE const char* spin_web_script_status() {
    Game& g = game();
    if (!g.scriptProblem.empty()) {
        g.status = "failed: " + g.scriptProblem;
    } else if (!g.script) {
        g.status = "none";
    } else {
        using S = spin::ScriptRunner::Status;
        switch (g.script->status()) {
            case S::Running:
                g.status = "running";
                break;
            case S::Finished:
                g.status = "finished";
                break;
            case S::Quit:
                g.status = "quit";
                break;
            case S::Failed:
                g.status = "failed: " + g.script->failure();
                break;
        }
    }
    return g.status.c_str();
}

// Frames run so far.
EMSCRIPTEN_KEEPALIVE double spin_web_frame_count() {
    Game& g = game();
    return g.engine ? static_cast<double>(g.engine->time().frameCount()) : 0.0;
}

// The milliseconds the last frames shown took to step, paint and show (the page's idle time
// between frames left out), as "p50 p99 count"; the list starts afresh.
EMSCRIPTEN_KEEPALIVE const char* spin_web_frame_times() {
    Game& g = game();
    std::vector<double> t = std::move(g.busyMs);
    g.busyMs.clear();
    std::sort(t.begin(), t.end());
    auto at = [&t](double p) {
        return t.empty() ? 0.0 : t[std::min(t.size() - 1, static_cast<size_t>(p * t.size()))];
    };
    char line[96];
    std::snprintf(line, sizeof line, "%.3f %.3f %zu", at(0.5), at(0.99), t.size());
    g.status = line;
    return g.status.c_str();
}

// Whether every write to the data folder has reached the browser's storage.
EMSCRIPTEN_KEEPALIVE int spin_web_saved() { return spin::WebStorage::syncPending() ? 0 : 1; }

}  // extern "C"

int main() {
    spin::WebStorage::open(kDataFolder, start);
    return 0;
}
