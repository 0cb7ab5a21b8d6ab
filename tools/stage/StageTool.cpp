// spinshot-stage: the stage checker, a look at a stage, and the campaign's proofs and figures.
//
//   spinshot-stage check FILE...             every problem of each stage file, one a line as
//                                            FILE: JSON-PATH: what is wrong; exit 1 if any
//   spinshot-stage copies FILE...            every pair of stages that share a layout, after
//                                            turning and mirroring (StageCopies.hpp); exit 1 if any
//   spinshot-stage preview FILE OUT.png      the stage on its background, drawn by the
//        [--seconds T]                       engine's software painter after T seconds of spin
//   spinshot-stage solve STAGES...           a script that wins each stage (three stars in
//        [--mode normal|time|both]           normal mode unless --relaxed) with shots a player
//        [--out FILE | --out-dir DIR]        can time; exit 1 if one is not found
//   spinshot-stage rate STAGES...            how often a model player wins each stage with its
//        [--player aiming|tapping]           budgets, in both modes (see StagePlayer.hpp), and
//        [--plays K] [--jitter MS] [--curve] with --curve for every budget
//   spinshot-stage budget STAGES... [--write]  the budgets the difficulty curve asks for
//   spinshot-stage docs STAGES... --out DIR  DIR/stages.md with its plot and contact sheets
//   spinshot-stage verdict FILE|-             the editor's verdict on one stage file (or the
//        [--search S] [--plays K]            stage on standard input) as lines of JSON
//                                            (StageVerdict.hpp)
//
// STAGES are numbers, ranges (1-25) or all. Solving, rating and the budgets spread their work
// over every core (--jobs) and keep what they found in a cache keyed by the stage's layout
// and settings (--cache, --fresh). Everything runs the game's own code (its stage checks,
// its play scene) on a headless engine, so a stage passes here exactly when the game would
// play it.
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
#include "tools/stage/StageCommands.hpp"
#include "tools/stage/StageCopies.hpp"
#include "tools/stage/StageVerdict.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using spin::tool::configFor;
using spin::tool::ScratchFolder;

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

// A stage file is far below this; a larger input is no stage.
constexpr size_t kMaxStageBytes = 4 * 1024 * 1024;

int verdictOf(const std::string& file, const std::vector<std::string>& assets,
              spin::verdict::VerdictOptions options, bool useCache) {
    std::ifstream named;
    if (file != "-") named.open(file, std::ios::binary);
    std::istream& in = file == "-" ? std::cin : named;
    std::string text;
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxStageBytes) {
            std::cerr << "spinshot-stage: " << file << " is larger than 4 MiB\n";
            return 2;
        }
    }
    if (!in.eof()) {
        std::cerr << "spinshot-stage: cannot read " << file << "\n";
        return 2;
    }
    options.assetOverlays = assets;
    options.useCache = useCache;
    return spin::verdict::judge(text, options, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"spinshot-stage: checks stage files, draws them, proves them and measures them"};
    cli.require_subcommand(1);
    std::vector<std::string> assets;
    cli.add_option("--assets", assets, "Asset folder searched before the packaged one (repeatable)");

    std::vector<std::string> files;
    CLI::App* checkCmd =
        cli.add_subcommand("check", "Report every problem of each stage file; exit 1 if any");
    checkCmd->add_option("FILE", files, "Stage files (JSON)")->required();
    CLI::App* copiesCmd =
        cli.add_subcommand("copies", "Report every pair of stages that share a layout; exit 1 if any");
    copiesCmd->add_option("FILE", files, "Stage files (JSON)")->required();

    std::string file, out;
    float seconds = 0.0f;
    CLI::App* previewCmd = cli.add_subcommand("preview", "Draw a stage to a PNG");
    previewCmd->add_option("FILE", file, "Stage file (JSON)")->required()->check(CLI::ExistingFile);
    previewCmd->add_option("OUT", out, "PNG to write")->required();
    previewCmd->add_option("--seconds", seconds, "Seconds of spin before drawing")
        ->check(CLI::Range(0.0f, 600.0f));

    // What solve, rate, budget and docs share.
    std::vector<std::string> stageWords;
    int jobs = 0;
    std::string cache;
    bool fresh = false;
    auto addStages = [&](CLI::App* cmd) {
        cmd->add_option("STAGES", stageWords, "Stage numbers, ranges (1-25) or all")->required();
        cmd->add_option("--jobs", jobs, "Processes at once (default: one per core)")
            ->check(CLI::Range(1, 1024));
        cmd->add_option("--cache", cache, "Cache folder (default $XDG_CACHE_HOME/spinshot/stage-tool)");
        cmd->add_flag("--fresh", fresh, "Work out again what the cache holds");
    };

    spin::commands::SolveCommand solve;
    std::string mode = "normal";
    bool relaxed = false;
    auto addSolveOptions = [&](CLI::App* cmd) {
        cmd->add_option("--budget", solve.run.options.budgetSeconds, "Seconds to search each stage")
            ->check(CLI::Range(1.0f, 36000.0f));
        cmd->add_option("--min-window", solve.run.options.minWindowFrames,
                        "Take only shots that work on this many frames in a row (default 6)")
            ->check(CLI::Range(1, 60));
        cmd->add_option(
               "--look-ahead", solve.run.options.lookAheadSeconds,
               "Seconds past a usable shot to wait for an easier one (default 2.5, 1 in time mode; 0 "
               "takes the first)")
            ->check(CLI::Range(0.0f, 3.0f))
            ->each([&](const std::string&) { solve.lookAheadGiven = true; });
        cmd->add_option("--max-flight", solve.run.options.maxFlightSeconds,
                        "Take only balls that land within this many seconds (default 1.5)")
            ->check(CLI::Range(0.2f, 10.0f));
    };
    CLI::App* solveCmd = cli.add_subcommand("solve", "Find scripts that win stages");
    addStages(solveCmd);
    addSolveOptions(solveCmd);
    solveCmd->add_option("--mode", mode, "normal (three stars), time (before the clock) or both")
        ->check(CLI::IsMember({"normal", "time", "both"}));
    solveCmd->add_option("--out", solve.out,
                         "Script to write, for one stage in one mode (default: standard output)");
    solveCmd->add_option("--out-dir", solve.outDir, "Folder for DIR/StageN.txt and DIR/time/StageN.txt");
    solveCmd->add_flag("--relaxed", relaxed, "Allow wasted balls (fewer than three stars)");

    spin::RatingOptions rating;
    std::string player = "aiming";
    bool curve = false, write = false;
    std::string docsFolder;
    auto addRateOptions = [&](CLI::App* cmd) {
        cmd->add_option("--player", player, "aiming (times its shots, with an error) or tapping (never aims)")
            ->check(CLI::IsMember({"aiming", "tapping"}));
        cmd->add_option("--plays", rating.play.plays, "Plays of each stage (default 20)")
            ->check(CLI::Range(1, 10000));
        cmd->add_option("--jitter", rating.play.jitterMs, "The aiming player's timing error, ms (default 50)")
            ->check(CLI::Range(0.0f, 1000.0f));
        cmd->add_option("--seed", rating.play.seed, "First seed; play i runs on seed + i");
    };
    CLI::App* rateCmd =
        cli.add_subcommand("rate", "Play stages many times as a model player; report how often they are won");
    addStages(rateCmd);
    addRateOptions(rateCmd);
    rateCmd->add_flag("--curve", curve, "Also the wins for every budget");
    CLI::App* budgetCmd = cli.add_subcommand(
        "budget", "The budgets the difficulty curve asks for, from the casual aiming player's plays");
    addStages(budgetCmd);
    addRateOptions(budgetCmd);
    addSolveOptions(budgetCmd);
    budgetCmd->add_flag("--write", write,
                        "Set them in the stage files (give --assets with the source asset folder)");
    CLI::App* docsCmd = cli.add_subcommand("docs", "Write the campaign's table, plot and contact sheets");
    addStages(docsCmd);
    addRateOptions(docsCmd);
    docsCmd->add_option("--out", docsFolder, "The docs folder")->required();
    // The campaign's figures are the casual aiming player's.
    for (CLI::App* cmd : {budgetCmd, docsCmd}) {
        cmd->preparse_callback([&](size_t) {
            rating.play.jitterMs = 100.0f;
            rating.play.plays = 40;
        });
    }
    spin::verdict::VerdictOptions verdict;
    CLI::App* verdictCmd =
        cli.add_subcommand("verdict", "The editor's verdict on one stage, as lines of JSON");
    verdictCmd->add_option("FILE", file, "Stage file (JSON), or - for standard input")->required();
    verdictCmd->add_option("--search", verdict.searchSeconds, "Seconds each search for a win may take")
        ->check(CLI::Range(1.0f, 3600.0f));
    verdictCmd->add_option("--plays", verdict.plays, "Plays of each model player (default 12)")
        ->check(CLI::Range(1, 1000));
    verdictCmd->add_option("--jobs", verdict.jobs, "Processes at once for the plays (default: one per core)")
        ->check(CLI::Range(1, 1024));
    verdictCmd->add_option("--cache", verdict.cache,
                           "Cache folder (default $XDG_CACHE_HOME/spinshot/stage-tool)");
    verdictCmd->add_flag("--fresh", fresh, "Work out again what the cache holds");
    CLI11_PARSE(cli, argc, argv);

    if (*checkCmd) return check(files, assets);
    if (*verdictCmd) return verdictOf(file, assets, verdict, !fresh);
    if (*copiesCmd) return spin::copies::check(files, assets);
    if (*previewCmd) return preview(file, out, seconds, assets);

    std::string error;
    const std::vector<int> stages = spin::commands::parseStages(stageWords, assets, &error);
    if (stages.empty()) {
        std::cerr << "spinshot-stage: " << error << "\n";
        return 2;
    }
    solve.run.options.assetOverlays = assets;
    solve.run.options.strict = !relaxed;
    solve.run.jobs = jobs;
    solve.run.cache = cache;
    solve.run.useCache = !fresh;
    rating.play.assetOverlays = assets;
    rating.play.player =
        player == "aiming" ? spin::PlayOptions::Player::Aiming : spin::PlayOptions::Player::Tapping;
    rating.play.jobs = jobs;
    rating.cache = cache;
    rating.fresh = fresh;
    if (*solveCmd) {
        solve.modes = mode == "normal" ? spin::commands::Modes::Normal
                      : mode == "time" ? spin::commands::Modes::Time
                                       : spin::commands::Modes::Both;
        return spin::commands::solve(stages, solve);
    }
    if (*rateCmd) return spin::commands::rate(stages, rating, curve);
    if (*budgetCmd) return spin::commands::budget(stages, rating, solve, write);
    return spin::commands::docs(stages, rating, docsFolder, argv[0]);
}
