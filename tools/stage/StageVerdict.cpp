#include "tools/stage/StageVerdict.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/AssetStore.hpp"
#include "game/stages/StageCheck.hpp"
#include "game/stages/StageLimits.hpp"
#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageFiles.hpp"
#include "tools/stage/StageRating.hpp"
#include "tools/stage/StageReach.hpp"
#include "tools/stage/StageSolver.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace spin::verdict {

namespace {

// The stage is played as stage 1 of an asset folder of its own, searched first.
constexpr int kStage = 1;

void emit(std::ostream& out, const json& line) {
    out << line.dump() << "\n";
    out.flush();
}

json checkLine(const std::string& text, const std::vector<std::string>& overlays) {
    json problems = json::array();
    tool::ScratchFolder data;
    Engine engine(tool::configFor(data.path(), overlays));
    engine.start();
    std::string error;
    auto tmpl = engine.assetStore().parseTemplate(text, "stage", &error);
    if (!tmpl) {
        problems.push_back({{"path", "/"}, {"message", error}});
    } else {
        for (const TemplateProblem& p : checkStage(engine, *tmpl, "stage"))
            problems.push_back({{"path", p.path}, {"message", p.message}});
    }
    return {{"check", {{"problems", problems}}}};
}

// To `perDecimal` parts of one (10: tenths), as JSON then prints it.
double rounded(double v, double perOne) { return std::round(v * perOne) / perOne; }

// What three stars take: one ball a target, two an orange one (the play scene's
// totalMovesReqFor3Stars), and the gems of the stage, orange ones too. Inactive objects
// are not in play.
struct Counts {
    int par = 0;
    int gems = 0;
};

void count(const json& node, Counts& c) {
    if (!node.is_object() || !node.value("active", true)) return;
    const std::string tag = node.value("tag", "");
    if (tag == "GreenPoint" || tag == "Diamond") c.par += 1;
    if (tag == "OrangePoint" || tag == "OrangeGem") c.par += 2;
    if (tag == "Diamond" || tag == "OrangeGem") c.gems += 1;
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children) count(child, c);
}

// The searches and plays, each in a process of its own, all at once:
//
//   kThreeStars  a three-star win with exactly the balls three stars allow (the par)
//   kAiming, kTapping  the model players' plays
//   kNormal      a win in normal mode with the stage's balls, any stars
//   kTime        a win in time mode before the stage's clock runs out
//
// A three-star win also settles both modes whenever the stage's budgets allow it: a level
// whose goals are met ends at once when three gems are in, and otherwise runs on to its last
// ball or second, which the player can spend on nothing. So the two mode searches first wait
// for it, and search only the modes it leaves open.
enum Piece { kThreeStars, kNormal, kTime, kAiming, kTapping, kPieces };

// What the three-star search settled, in memory that every piece's process shares.
struct Settled {
    std::atomic<int> done{0};
    std::atomic<int> normal{0};
    std::atomic<int> time{0};
};

// The mode lines a three-star win settles (`win`: its line); none for a mode it leaves open.
std::vector<json> settledModes(const json& win, const stagefiles::Budgets& budgets, const Counts& counts) {
    std::vector<json> lines;
    if (win.value("won", false) != true) return lines;
    const bool endsEarly = counts.gems >= 3;
    if (budgets.moves >= counts.par) {
        const bool three = endsEarly || budgets.moves == counts.par;
        lines.push_back({{"mode", "normal"},
                         {"won", true},
                         {"stars", three ? 3 : 2},
                         {"balls", endsEarly ? counts.par : budgets.moves},
                         {"seconds", win.value("seconds", 0.0)},
                         {"budget", budgets.moves}});
    }
    if (win.value("seconds", 1e9) <= budgets.seconds)
        lines.push_back({{"mode", "time"},
                         {"won", true},
                         {"stars", 3},
                         {"balls", counts.par},
                         {"seconds", endsEarly ? win.value("seconds", 0.0) : double(budgets.seconds)},
                         {"budget", budgets.seconds}});
    return lines;
}

// Raised whenever what a search means changes, so that old cache entries are not read as new.
constexpr const char* kVerdictVersion = "verdict 1";

// Searches the stage's text as it stands (its budgets are part of it), through the cache.
std::string search(const std::string& text, bool normalMode, bool strict,
                   const std::vector<std::string>& overlays, const VerdictOptions& o) {
    SolveOptions s;
    s.stage = kStage;
    s.normalMode = normalMode;
    s.strict = strict;
    s.budgetSeconds = o.searchSeconds;
    // As the stage tool's time-mode searches: a wasted wait costs nothing but the wait.
    if (!normalMode) s.lookAheadSeconds = 1.0f;
    const stagefiles::Cache cache(o.cache.empty() ? stagefiles::Cache::defaultFolder() : o.cache);
    const std::string key = stagefiles::Cache::key(
        "verdict", {kVerdictVersion, normalMode ? "normal" : "time", strict ? "strict" : "relaxed",
                    std::to_string(o.searchSeconds), text});
    if (o.useCache)
        if (auto hit = cache.get(key)) return *hit;
    tool::ScratchFolder folder;
    std::error_code ec;
    fs::create_directories(fs::path(folder.path()) / "Stages", ec);
    {
        std::ofstream file(fs::path(folder.path()) / "Stages" / ("Stage" + std::to_string(kStage) + ".json"),
                           std::ios::binary);
        if (!(file << text)) return {};
    }
    s.assetOverlays = {folder.path()};
    s.assetOverlays.insert(s.assetOverlays.end(), overlays.begin(), overlays.end());
    const SolveResult r = solveStage(s);
    json line = {{"won", r.won}};
    if (r.won) {
        line["stars"] = r.stars;
        line["balls"] = r.balls;
        line["seconds"] = rounded(r.frames / 60.0, 10);
    }
    // A search that found nothing may only have run out of time: only wins are kept.
    if (o.useCache && r.won) cache.put(key, line.dump());
    return line.dump();
}

std::string ratePiece(int piece, const std::vector<std::string>& overlays, const VerdictOptions& o,
                      const stagefiles::Budgets& budgets, const Counts& counts) {
    RatingOptions rating;
    rating.play.assetOverlays = overlays;
    rating.play.player = piece == kAiming ? PlayOptions::Player::Aiming : PlayOptions::Player::Tapping;
    rating.play.plays = o.plays;
    rating.play.jobs = o.jobs > 0 ? o.jobs : std::max(1, jobs::cores() / 2);
    rating.cache = o.cache;
    rating.useCache = o.useCache;
    const StageRating r = rateStages({kStage}, rating).front();
    if (!r.found || r.report.plays.empty()) return {};
    const Tally normal = r.report.withMoves(budgets.moves);
    const Tally time = r.report.withSeconds(budgets.seconds);
    // The plays run on an open budget and count stars when everything is in; with fewer than
    // three gems the level runs on to its last ball, which must then be the last target.
    const bool starsAsPlayed = counts.gems >= 3 || budgets.moves == counts.par;
    return json{{"player", piece == kAiming ? "aiming" : "tapping"},
                {"normal", rounded(normal.winRate(), 100)},
                {"normalThreeStars", starsAsPlayed ? rounded(normal.threeStarRate(), 100) : 0.0},
                {"time", rounded(time.winRate(), 100)}}
        .dump();
}

}  // namespace

int judge(const std::string& stageText, const VerdictOptions& options, std::ostream& out) {
    const json check = checkLine(stageText, options.assetOverlays);
    emit(out, check);
    const auto budgets = stagefiles::budgetsOf(stageText);
    const bool refused = !check["check"]["problems"].empty() || !budgets;
    auto blocked = [&](const char* mode, int budget) {
        emit(out, {{"mode", mode}, {"won", false}, {"blocked", true}, {"budget", budget}});
    };
    if (refused) {
        blocked("normal", budgets ? budgets->moves : 0);
        blocked("time", budgets ? budgets->seconds : 0);
        emit(out, {{"done", true}});
        return 0;
    }

    tool::ScratchFolder assets;
    {
        std::error_code ec;
        fs::create_directories(fs::path(assets.path()) / "Stages", ec);
        std::ofstream file(fs::path(assets.path()) / "Stages" / ("Stage" + std::to_string(kStage) + ".json"),
                           std::ios::binary);
        file << stageText;
        if (!file || assets.path().empty()) {
            emit(out, {{"error", "cannot write a scratch copy of the stage"}});
            emit(out, {{"done", true}});
            return 1;
        }
    }
    std::vector<std::string> overlays{assets.path()};
    overlays.insert(overlays.end(), options.assetOverlays.begin(), options.assetOverlays.end());

    reach::ReachOptions look;
    look.stage = kStage;
    look.assetOverlays = overlays;
    look.jobs = options.jobs;
    const auto unreachable = reach::unreachableTargets(look);
    const std::vector<std::string> paths = reach::targetPaths(stageText);
    json far = json::array();
    for (int i : unreachable.value_or(std::vector<int>{}))
        if (i < static_cast<int>(paths.size())) far.push_back(paths[static_cast<size_t>(i)]);
    emit(out, {{"reach", {{"targets", paths.size()}, {"unreachable", far}}}});
    if (!unreachable || !far.empty()) {
        blocked("normal", budgets->moves);
        blocked("time", budgets->seconds);
        emit(out, {{"done", true}});
        return 0;
    }

    Counts counts;
    count(json::parse(stageText, nullptr, false), counts);
    const std::string threeStarText =
        stagefiles::withBudgets(stageText, std::clamp(counts.par, 1, stage::kMaxMoves), budgets->seconds)
            .value_or(stageText);
    void* memory = mmap(nullptr, sizeof(Settled), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        emit(out, {{"error", "cannot share memory with the searches"}});
        emit(out, {{"done", true}});
        return 1;
    }
    Settled* settled = new (memory) Settled;
    constexpr const char* kSkipped = "skipped";
    jobs::run(
        kPieces, kPieces,
        [&](int piece) -> std::string {
            switch (piece) {
                case kThreeStars: {
                    const std::string line =
                        search(threeStarText, true, true, options.assetOverlays, options);
                    for (const json& mode : settledModes(json::parse(line, nullptr, false), *budgets, counts))
                        (mode["mode"] == "normal" ? settled->normal : settled->time) = 1;
                    settled->done = 1;
                    return line;
                }
                case kNormal:
                case kTime: {
                    while (!settled->done) usleep(20000);
                    if ((piece == kNormal ? settled->normal : settled->time).load()) return kSkipped;
                    json line = json::parse(
                        search(stageText, piece == kNormal, false, options.assetOverlays, options), nullptr,
                        false);
                    if (!line.is_object()) line = json{{"won", false}};
                    line["mode"] = piece == kNormal ? "normal" : "time";
                    line["budget"] = piece == kNormal ? budgets->moves : budgets->seconds;
                    return line.dump();
                }
                default:
                    return ratePiece(piece, overlays, options, *budgets, counts);
            }
        },
        [&](int piece, const jobs::Result& text) {
            if (text && *text == kSkipped) return;
            json line = text ? json::parse(*text, nullptr, false) : json();
            if (piece == kThreeStars) {
                if (!line.is_object()) line = json{{"won", false}};
                line["par"] = counts.par;
                line["gems"] = counts.gems;
                emit(out, {{"threeStars", line}});
                for (const json& mode : settledModes(line, *budgets, counts)) emit(out, mode);
                return;
            }
            // A search that failed to run found nothing; plays that failed say nothing.
            if (!line.is_object() && (piece == kNormal || piece == kTime))
                line = json{{"mode", piece == kNormal ? "normal" : "time"},
                            {"won", false},
                            {"budget", piece == kNormal ? budgets->moves : budgets->seconds}};
            if (line.is_object()) emit(out, line);
        });
    // A three-star search that never ran leaves the waiting ones waiting: not with jobs::run,
    // which starts every piece at once here.
    settled->~Settled();
    munmap(memory, sizeof(Settled));
    emit(out, {{"done", true}});
    return 0;
}

}  // namespace spin::verdict
