// spinshot-stage: the stage checker and a quick look at a stage.
//
//   spinshot-stage check FILE...             every problem of each stage file, one a line as
//                                            FILE: JSON-PATH: what is wrong; exit 1 if any
//   spinshot-stage preview FILE OUT.png      the stage on its background, drawn by the
//        [--seconds T]                       engine's software painter after T seconds of spin
//   spinshot-stage solve N [--out FILE]      a script that wins shipped stage N in normal
//        [--relaxed] [--budget S]            mode (three stars unless --relaxed) with shots a
//        [--min-window F]                    player can time; exit 1 if none is found
//   spinshot-stage rate N [--mode M]         how often a model player wins stage N in mode M
//        [--player aiming|tapping]           (normal or time): wins, stars, seconds and balls
//        [--plays K] [--jitter MS] [--seed S] over K plays (see StagePlayer.hpp)
//
// Both run the game's own stage code (gameplay/StageCheck.hpp) on a headless engine, so a
// file passes here exactly when the game would play it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/headless/HeadlessBackend.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageCheck.hpp"
#include "game/stages/StageGeometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "tools/stage/StagePlayer.hpp"
#include "tools/stage/StageSolver.hpp"

namespace fs = std::filesystem;

namespace {

// A data folder for the engine's preference store, gone when the tool ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "spinshot-stage-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::optional<std::string> readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

spin::EngineConfig configFor(const std::string& data, const std::vector<std::string>& assets) {
    spin::EngineConfig config;
    config.dataFolder = data;
    config.assetFolder = SPIN_STAGE_ASSET_DIR;
    config.assetOverlays = assets;
    config.echoLog = false;
    config.scenes = {{"Stage", [](spin::Scene&, spin::Runtime&) {}}};
    config.onStart = spin::registerGameAssets;
    return config;
}

// The problems of one file, or nothing when it cannot even be parsed into a template.
std::vector<spin::TemplateProblem> problemsOf(spin::Engine& engine, const std::string& file,
                                              std::unique_ptr<spin::Template>& tmpl) {
    auto text = readFile(file);
    if (!text) return {{file, "/", "cannot be read"}};
    std::string error;
    tmpl = engine.assetStore().parseTemplate(*text, file, &error);
    if (!tmpl) return {{file, "/", error}};
    return spin::checkStage(engine, *tmpl, file);
}

int check(const std::vector<std::string>& files, const std::vector<std::string>& assets) {
    ScratchFolder data;
    spin::Engine engine(configFor(data.path(), assets));
    // Anything the engine itself logs about the files belongs in the report too.
    engine.log().addListener([](spin::LogLevel level, std::string_view line) {
        if (level == spin::LogLevel::Error) std::cout << line << "\n";
    });
    engine.start();
    int bad = 0;
    for (const std::string& file : files) {
        std::unique_ptr<spin::Template> tmpl;
        auto problems = problemsOf(engine, file, tmpl);
        for (const auto& p : problems) std::cout << p.text() << "\n";
        if (!problems.empty()) ++bad;
        engine.step();  // lets the checks' inert copies go
    }
    if (bad) std::cerr << bad << " of " << files.size() << " stage files have problems\n";
    return bad ? 1 : 0;
}

int preview(const std::string& file, const std::string& out, float seconds,
            const std::vector<std::string>& assets) {
    ScratchFolder data;
    spin::HeadlessBackend backend;
    spin::Engine engine(configFor(data.path(), assets), &backend);
    backend.attach(engine);
    engine.start();
    std::unique_ptr<spin::Template> tmpl;
    auto problems = problemsOf(engine, file, tmpl);
    for (const auto& p : problems) std::cerr << p.text() << "\n";
    if (!tmpl) return 1;

    spin::Runtime& rt = engine;
    spin::SceneObject* bg = rt.create("Background");
    bg->add<spin::RectTransform>()->stretchToParent();
    auto* bgImage = bg->add<spin::Image>();
    spin::SceneObject* stage = rt.instantiate(*tmpl);
    int background = 0;
    if (auto* maze = stage->get<spin::MazeScript>()) background = maze->StageBackgroundColor;
    bgImage->sprite = rt.assets().sprite("Background" + std::to_string(std::clamp(background, 0, 5) + 1));
    // Where the launcher starts, so that the stage's size can be judged against its orbit.
    spin::SceneObject* launcher = rt.create("Launcher");
    launcher->add<spin::Image>()->sprite = rt.assets().sprite("Launcher");
    launcher->setLocalPosition({0.0f, -spin::stage::kLauncherRadius});
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f) + 1; i < n; ++i) engine.step();
    std::string why;
    if (!backend.screenshot(engine, out, &why)) {
        std::cerr << "spinshot-stage: " << why << "\n";
        return 1;
    }
    return problems.empty() ? 0 : 1;
}

// The value below which the share `q` of the values lie (0 for none).
double quantile(std::vector<float> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

int rateStage(spin::PlayOptions options, const std::vector<std::string>& assets, bool normalMode,
              bool aiming) {
    options.assetOverlays = assets;
    options.normalMode = normalMode;
    options.player = aiming ? spin::PlayOptions::Player::Aiming : spin::PlayOptions::Player::Tapping;
    const spin::PlayReport r = spin::playStage(options);
    if (r.plays == 0) {
        std::cerr << "spinshot-stage: stage " << options.stage << " could not be played\n";
        return 1;
    }
    std::vector<float> balls(r.balls.begin(), r.balls.end());
    std::printf(
        "stage %d %s %s: won %d of %d (%.0f%%), stars 1:%d 2:%d 3:%d; a win takes %.1f s (9 in 10 within "
        "%.1f s) and %.0f balls\n",
        options.stage, normalMode ? "normal" : "time", aiming ? "aiming" : "tapping", r.wins, r.plays,
        100.0 * r.wins / r.plays, r.stars[1], r.stars[2], r.stars[3], quantile(r.seconds, 0.5),
        quantile(r.seconds, 0.9), quantile(balls, 0.5));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"spinshot-stage: checks stage files and draws previews of them"};
    cli.require_subcommand(1);
    std::vector<std::string> assets;
    cli.add_option("--assets", assets, "Asset folder searched before the packaged one (repeatable)");

    std::vector<std::string> files;
    CLI::App* checkCmd =
        cli.add_subcommand("check", "Report every problem of each stage file; exit 1 if any");
    checkCmd->add_option("FILE", files, "Stage files (JSON)")->required();

    std::string file, out;
    float seconds = 0.0f;
    CLI::App* previewCmd = cli.add_subcommand("preview", "Draw a stage to a PNG");
    previewCmd->add_option("FILE", file, "Stage file (JSON)")->required()->check(CLI::ExistingFile);
    previewCmd->add_option("OUT", out, "PNG to write")->required();
    previewCmd->add_option("--seconds", seconds, "Seconds of spin before drawing")
        ->check(CLI::Range(0.0f, 600.0f));
    spin::SolveOptions solve;
    std::string scriptOut;
    bool relaxed = false;
    CLI::App* solveCmd = cli.add_subcommand("solve", "Find a script that wins a stage in normal mode");
    solveCmd->add_option("N", solve.stage, "Stage number")->required()->check(CLI::Range(1, 1000000));
    solveCmd->add_option("--out", scriptOut, "Script to write (default: standard output)");
    solveCmd->add_flag("--relaxed", relaxed, "Allow wasted balls (fewer than three stars)");
    solveCmd->add_option("--budget", solve.budgetSeconds, "Seconds to search")
        ->check(CLI::Range(1.0f, 36000.0f));
    solveCmd
        ->add_option("--min-window", solve.minWindowFrames,
                     "Take only shots that work on this many frames in a row (default 6)")
        ->check(CLI::Range(1, 60));
    solveCmd
        ->add_option("--look-ahead", solve.lookAheadSeconds,
                     "Seconds past a usable shot to wait for an easier one (default 2.5; 0 takes the first)")
        ->check(CLI::Range(0.0f, 3.0f));
    solveCmd
        ->add_option("--max-flight", solve.maxFlightSeconds,
                     "Take only balls that land within this many seconds (default 1.5)")
        ->check(CLI::Range(0.2f, 10.0f));
    spin::PlayOptions rate;
    std::string mode = "normal", player = "aiming";
    CLI::App* rateCmd =
        cli.add_subcommand("rate", "Play a stage many times as a model player; report how often it is won");
    rateCmd->add_option("N", rate.stage, "Stage number")->required()->check(CLI::Range(1, 1000000));
    rateCmd->add_option("--mode", mode, "normal (moves) or time (the clock)")
        ->check(CLI::IsMember({"normal", "time"}));
    rateCmd->add_option("--player", player, "aiming (times its shots, with an error) or tapping (never aims)")
        ->check(CLI::IsMember({"aiming", "tapping"}));
    rateCmd->add_option("--plays", rate.plays, "Plays (default 20)")->check(CLI::Range(1, 10000));
    rateCmd->add_option("--jitter", rate.jitterMs, "The aiming player's timing error, ms (default 50)")
        ->check(CLI::Range(0.0f, 1000.0f));
    rateCmd->add_option("--seed", rate.seed, "First seed; play i runs on seed + i");
    CLI11_PARSE(cli, argc, argv);

    if (*rateCmd) return rateStage(rate, assets, mode == "normal", player == "aiming");

    if (*checkCmd) return check(files, assets);
    if (*solveCmd) {
        solve.assetOverlays = assets;
        solve.strict = !relaxed;
        const spin::SolveResult r = spin::solveStage(solve);
        if (!r.won) {
            std::cerr << "spinshot-stage: no win found for stage " << solve.stage << "\n";
            return 1;
        }
        std::cerr << "stage " << solve.stage << ": " << r.stars << " stars with " << r.balls
                  << " balls; the hardest shot works on " << r.narrowestWindow << " frames in a row\n";
        if (scriptOut.empty())
            std::cout << r.script;
        else if (!(std::ofstream(scriptOut, std::ios::binary) << r.script)) {
            std::cerr << "spinshot-stage: cannot write " << scriptOut << "\n";
            return 1;
        }
        return 0;
    }
    return preview(file, out, seconds, assets);
}
