/*
 * Carries out the solve, rate and budget commands on a list of stage numbers. Each hands the whole
 * list to the solver or the player and then goes through the results, writing scripts, printing
 * win figures or setting new budgets in the stage files. Progress and errors go to stderr and
 * results to stdout or files; the returned number is 0 for full success and 1 otherwise.
 */
#include "tools/stage/StageCommands.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

#include "tools/stage/StageBudget.hpp"
#include "tools/stage/StageFiles.hpp"

namespace fs = std::filesystem;

namespace spin::commands {

namespace {

// Uses stderr so that a script or figures sent to stdout can be piped on without messages mixed
// in.
void say(const std::string& line) { std::cerr << line << "\n"; }

bool writeFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // the function returns false.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    return static_cast<bool>(out << text);
}

// The modes as values of normalMode, true for normal; with both, normal comes first.
std::vector<bool> modesOf(Modes modes) {
    if (modes == Modes::Both) return {true, false};
    return {modes == Modes::Normal};
}

const char* modeName(bool normalMode) { return normalMode ? "normal" : "time"; }

// Adding a half before the cut rounds to the nearest whole: 0.896 becomes 90.1 and prints as 90%.
std::string percent(double share) { return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + "%"; }

std::string tallyText(const Tally& t) {
    return "won " + std::to_string(t.wins) + " of " + std::to_string(t.plays) + " (" + percent(t.winRate()) +
           "), stars 1:" + std::to_string(t.stars[1]) + " 2:" + std::to_string(t.stars[2]) +
           " 3:" + std::to_string(t.stars[3]);
}

const char* playerName(const RatingOptions& o) {
    return o.play.player == PlayOptions::Player::Aiming ? "aiming" : "tapping";
}

// A copy of the command's run switched to time mode, with a look-ahead of one second unless the
// user gave one. Both solve() and budget() go through it, so they search time mode alike.
SolveRun timeRun(const SolveCommand& command) {
    SolveRun run = command.run;
    run.options.normalMode = false;
    if (!command.lookAheadGiven) run.options.lookAheadSeconds = 1.0f;
    return run;
}

}  // namespace

// Turns words into stage numbers in the order given, repeats included: "3 1-3" gives 3, 1, 2, 3.
// One bad word drops everything and returns an empty list with the reason in error, if the caller
// passed one.
std::vector<int> parseStages(const std::vector<std::string>& words, const std::vector<std::string>& overlays,
                             std::string* error) {
    // At most six digits and no leading zero, so stage 0 is refused and stoi cannot overflow.
    static const std::regex one("[1-9][0-9]{0,5}"), range("([1-9][0-9]{0,5})-([1-9][0-9]{0,5})");
    std::vector<int> out;
    for (const std::string& w : words) {
        std::smatch m;
        if (w == "all") {
            for (int n = 1, count = stagefiles::count(overlays); n <= count; ++n) out.push_back(n);
        } else if (std::regex_match(w, m, range) && std::stoi(m[1]) <= std::stoi(m[2])) {
            for (int n = std::stoi(m[1]); n <= std::stoi(m[2]); ++n) out.push_back(n);
        } else if (std::regex_match(w, one)) {
            out.push_back(std::stoi(w));
        } else {
            // A backward range such as 5-3 also ends here, since it fails the order test above and
            // is no single number.
            if (error) *error = "\"" + w + "\" is not a stage: give a number, a range like 1-25, or all";
            return {};
        }
    }
    if (out.empty() && error) *error = "no stages";
    return out;
}

// Solves each asked mode in turn, reporting each result through the callback and writing the
// scripts once the mode is done. A stage without a win is counted and passed over, but a file that
// cannot be written ends the command at once.
int solve(const std::vector<int>& stages, const SolveCommand& command) {
    int missing = 0;
    // Only a single stage in a single mode without an output folder yields one script, which goes
    // to the named file or, with no name, to stdout.
    const bool toOneFile = stages.size() == 1 && command.modes != Modes::Both && command.outDir.empty();
    for (bool normalMode : modesOf(command.modes)) {
        SolveRun run = normalMode ? command.run : timeRun(command);
        // timeRun has already set this for time mode; for normal mode it overrides whatever the
        // command's run holds.
        run.options.normalMode = normalMode;
        auto results = solveStages(stages, run, [&](const SolveResult& r) {
            char line[200];
            if (r.won)
                std::snprintf(
                    line, sizeof line,
                    "stage %d %s: %d stars with %d balls in %.1f s; the hardest shot works on %d frames "
                    "in a row%s",
                    r.stage, modeName(normalMode), r.stars, r.balls, r.frames / 60.0, r.narrowestWindow,
                    r.cached ? " (cached)" : "");
            else
                std::snprintf(line, sizeof line, "stage %d %s: no win found", r.stage, modeName(normalMode));
            say(line);
        });
        for (const SolveResult& r : results) {
            if (!r.won) {
                ++missing;
                continue;
            }
            if (toOneFile && command.out.empty()) {
                std::cout << r.script;
                continue;
            }
            const std::string name = "Stage" + std::to_string(r.stage) + ".txt";
            // Time scripts go into a "time" folder below the normal ones, because both use the
            // same file name and would overwrite each other.
            const std::string path = toOneFile    ? command.out
                                     : normalMode ? (fs::path(command.outDir) / name).string()
                                                  : (fs::path(command.outDir) / "time" / name).string();
            if (!writeFile(path, r.script)) {
                say("spinshot-stage: cannot write " + path);
                return 1;
            }
        }
    }
    if (missing) say("spinshot-stage: " + std::to_string(missing) + " stages have no win found");
    return missing ? 1 : 0;
}

// Plays every stage once through rateStages and reads all figures from that one report. A stage
// that is not found, has no budgets or gave no plays is counted as bad, and the others are still
// printed.
int rate(const std::vector<int>& stages, const RatingOptions& options, bool curve) {
    const auto ratings = rateStages(stages, options, say);
    int bad = 0;
    for (const StageRating& r : ratings) {
        const auto file = stagefiles::find(r.stage, options.play.assetOverlays);
        const auto budgets = file ? stagefiles::budgetsOf(file->text) : std::nullopt;
        if (!r.found || !budgets || r.report.plays.empty()) {
            say("spinshot-stage: stage " + std::to_string(r.stage) + " could not be played");
            ++bad;
            continue;
        }
        const PlayReport& p = r.report;
        auto within = [&](double q) {
            char text[32] = "never";
            // A negative quantile is printed as "never".
            if (const double s = p.goalSecondsQuantile(q); s >= 0)
                std::snprintf(text, sizeof text, "%.1f s", s);
            return std::string(text);
        };
        const std::string goals = "; the goals are met within " + within(0.5) + " in half the plays, " +
                                  within(0.9) + " in 9 of 10";
        std::cout << "stage " << r.stage << " normal " << playerName(options) << ": "
                  << tallyText(p.withMoves(budgets->moves)) << " with its " << budgets->moves
                  << " balls (par " << p.par() << ")\n";
        std::cout << "stage " << r.stage << " time " << playerName(options) << ": "
                  << tallyText(p.withSeconds(budgets->seconds)) << " in its " << budgets->seconds << " s"
                  << goals << "\n";
        if (!curve) continue;
        // From one ball under par, though at least one, to twelve over: a par of 8 prints 7 to 20
        // balls.
        for (int m = std::max(1, p.par() - 1); m <= p.par() + 12; ++m)
            std::cout << "  " << m << " balls: " << tallyText(p.withMoves(m)) << "\n";
        for (int s = 5; s <= PlayOptions::kMaxSeconds; s += 5) {
            std::cout << "  " << s << " s: " << tallyText(p.withSeconds(s)) << "\n";
            // Once a time limit wins as many plays as the longest one, the table stops, as longer
            // limits have no more wins to show.
            if (p.withSeconds(s).wins == p.withSeconds(PlayOptions::kMaxSeconds).wins) break;
        }
    }
    return bad ? 1 : 0;
}

// Chooses budgets for every stage and prints them beside the old ones; only with write does it
// change the stage files.
int budget(const std::vector<int>& stages, const RatingOptions& rating, const SolveCommand& timeSolve,
           bool write) {
    const auto ratings = rateStages(stages, rating, say);
    const auto scripts = solveStages(stages, timeRun(timeSolve));
    int bad = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
        // Ratings and scripts are matched to stages by position, so both lists must hold one entry
        // per stage in the order asked.
        const StageRating& r = ratings[i];
        auto file = stagefiles::find(r.stage, rating.play.assetOverlays);
        const auto before = file ? stagefiles::budgetsOf(file->text) : std::nullopt;
        if (!r.found || !before || r.report.plays.empty()) {
            say("spinshot-stage: stage " + std::to_string(r.stage) + " could not be played");
            ++bad;
            continue;
        }
        // Frames count at 60 a second, so 750 frames are 12.5 s. Without a win it stays 0, which
        // choose() takes as no script.
        const double scriptSeconds = scripts[i].won ? scripts[i].frames / 60.0 : 0.0;
        const budget::Budget b = budget::choose(r.stage, r.report, scriptSeconds);
        char line[320];
        std::snprintf(line, sizeof line,
                      "stage %d: %d balls (was %d), %d s (was %d); target %s, normal %s, time %s%s%s",
                      r.stage, b.moves, before->moves, b.seconds, before->seconds, percent(b.target).c_str(),
                      percent(b.normal.winRate()).c_str(), percent(b.time.winRate()).c_str(),
                      b.note.empty() ? "" : "; ", b.note.c_str());
        std::cout << line << "\n";
        // A stage whose budgets did not change keeps its file untouched.
        if (!write || (b.moves == before->moves && b.seconds == before->seconds)) continue;
        // The build's copy of the assets is made again from the source tree at every build.
        const fs::path inBuild =
            fs::weakly_canonical(file->path).lexically_relative(fs::weakly_canonical(SPIN_STAGE_ASSET_DIR));
        // Seen from the build's asset folder, a path outside it begins with ".." or has no
        // relative form; any other lies inside and is refused. Both paths are made canonical
        // first, so links and dots cannot hide where the file is.
        if (!inBuild.empty() && inBuild.native().rfind("..", 0) != 0) {
            say("spinshot-stage: " + file->path +
                " is the build's copy; give --assets with the source asset folder");
            // Ends the whole command; stages earlier in the list may already have their new
            // budgets on disk.
            return 1;
        }
        const auto text = stagefiles::withBudgets(file->text, b.moves, b.seconds);
        if (!text || !writeFile(file->path, *text)) {
            say("spinshot-stage: cannot set the budgets in " + file->path);
            return 1;
        }
    }
    return bad ? 1 : 0;
}

}  // namespace spin::commands
