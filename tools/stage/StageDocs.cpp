// spinshot-stage docs: the campaign's table (docs/stages.md), the plot of the casual aiming
// player's win rates along it, and one contact sheet of stage previews per world, all from
// the ratings (cached, StageRating.hpp) and the stage files as they are.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageBudget.hpp"
#include "tools/stage/StageCommands.hpp"
#include "tools/stage/StageFiles.hpp"

namespace fs = std::filesystem;

namespace spin::commands {

namespace {

// A launcher this fast (degrees per second) is a stage's point of its own.
constexpr double kFastLauncher = 75.0;

struct Row {
    int stage = 0;
    std::string file;
    std::string elements;
    stagefiles::Budgets budgets;
    int par = 0;
    Tally normal, time;
    double target = 0;
};

// What a player meets on the stage, in the order it first appears in the campaign.
std::string elementsOf(const nlohmann::json& stage) {
    std::map<std::string, int> tags;
    int rings = 0, arcs = 0, walls = 0, posts = 0, outlines = 0, rotators = 0;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
        if (!o.is_object()) return;
        if (o.value("active", true) == false) return;
        ++tags[o.value("tag", "Untagged")];
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            const std::string type = c.value("type", "");
            if (type == "RingArc") {
                const double start = c.value("startAngle", 0.0);
                ++(c.value("endAngle", start + 360.0) - start < 360.0 ? arcs : rings);
            }
            walls += type == "Wall";
            posts += type == "Circle";
            outlines += type == "Polygon";
            rotators += type == "RotateClockWise" || type == "RotateAntiClockwise";
        }
        for (const auto& child : o.value("children", nlohmann::json::array())) visit(child);
    };
    visit(stage);
    nlohmann::json maze;
    for (const auto& c : stage.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "MazeScript") maze = c;

    std::vector<std::string> out;
    auto count = [&](int n, const char* one, const char* many) {
        if (n == 1) out.push_back(one);
        if (n > 1) out.push_back(std::to_string(n) + " " + many);
    };
    count(tags["GreenPoint"], "1 point", "points");
    count(tags["Diamond"], "1 gem", "gems");
    count(tags["OrangePoint"], "1 orange point", "orange points");
    count(tags["OrangeGem"], "1 orange gem", "orange gems");
    count(tags["BlackPoint"], "1 hazard", "hazards");
    count(tags["DestroyBall"], "1 trap", "traps");
    count(rings, "1 ring", "rings");
    count(arcs, "1 arc", "arcs");
    count(walls, "1 wall", "walls");
    count(posts, "1 post", "posts");
    count(outlines, "1 outline", "outlines");
    if (maze.value("DoubleRotation", false))
        out.push_back(std::to_string(rotators) + (rotators == 1 ? " rotator" : " rotators"));
    else if (maze.value("MazeRotatingSpeed", 0.0) != 0.0 && !maze.value("RotateMazeClockwise", true))
        out.push_back("anticlockwise spin");
    const double launcher = maze.value("RotatingBallSpeed", 0.0);
    if (launcher < 0) out.push_back("launcher turning clockwise");
    if (std::abs(launcher) >= kFastLauncher) out.push_back("fast launcher");
    if (maze.value("enableSpeedIncrement", false))
        out.push_back(std::to_string(maze.value("noOfTimesSpeedWillIncrease", 2)) + " speed-ups");
    std::string text;
    for (const std::string& e : out) text += (text.empty() ? "" : ", ") + e;
    return text;
}

std::string pct(double share) { return std::to_string(static_cast<int>(std::lround(share * 100.0))) + "%"; }

// ---- The plot -----------------------------------------------------------------------------

void text(cairo_t* cr, const std::string& s, double x, double y, double size, bool centred = false) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, centred ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_show_text(cr, s.c_str());
}

bool plot(const std::vector<Row>& rows, const std::string& out) {
    const int w = 1600, h = 700, left = 90, right = 30, top = 60, bottom = 80;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.09, 0.07, 0.16);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const int last = rows.empty() ? 1 : rows.back().stage;
    auto X = [&](double stage) { return left + (stage - 0.5) / last * (w - left - right); };
    // The curve lives between 40% and 100%; lower rates sit on the floor.
    constexpr double kFloor = 0.4;
    auto Y = [&](double rate) {
        return top + (1.0 - std::max(rate, kFloor)) / (1.0 - kFloor) * (h - top - bottom);
    };

    cairo_set_line_width(cr, 1);
    for (int p = 40; p <= 100; p += 10) {
        cairo_set_source_rgba(cr, 1, 1, 1, p % 50 == 0 ? 0.25 : 0.1);
        cairo_move_to(cr, left, Y(p / 100.0));
        cairo_line_to(cr, w - right, Y(p / 100.0));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.9);
        text(cr, std::to_string(p) + "%", 20, Y(p / 100.0) + 6, 16);
    }
    for (int world = 1; world <= budget::worldOf(last); ++world) {
        const double from = (world - 1) * budget::kWorldSize + 0.5, to = world * budget::kWorldSize + 0.5;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_move_to(cr, X(to), top);
        cairo_line_to(cr, X(to), h - bottom);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.9);
        text(cr, "world " + std::to_string(world), (X(from) + X(std::min<double>(to, last + 0.5))) / 2,
             h - 45, 18, true);
    }
    text(cr, "stage", w / 2.0, h - 15, 16, true);

    struct Line {
        double r, g, b;
        std::function<double(const Row&)> value;
        bool dashed;
    };
    const Line lines[] = {
        {0.55, 0.55, 0.6, [](const Row& r) { return r.target; }, true},
        {0.35, 0.9, 0.55, [](const Row& r) { return r.normal.winRate(); }, false},
        {0.75, 0.6, 1.0, [](const Row& r) { return r.time.winRate(); }, false},
    };
    for (const Line& l : lines) {
        cairo_set_source_rgb(cr, l.r, l.g, l.b);
        cairo_set_line_width(cr, l.dashed ? 2 : 3);
        const double dash[] = {8, 6};
        cairo_set_dash(cr, dash, l.dashed ? 2 : 0, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            // A line within each world: the curve starts again at every world.
            const bool newWorld =
                i == 0 || budget::worldOf(rows[i].stage) != budget::worldOf(rows[i - 1].stage);
            if (newWorld)
                cairo_move_to(cr, X(rows[i].stage), Y(l.value(rows[i])));
            else
                cairo_line_to(cr, X(rows[i].stage), Y(l.value(rows[i])));
        }
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    const char* names[] = {"target", "normal mode (balls)", "time mode (clock)"};
    for (int i = 0; i < 3; ++i) {
        cairo_set_source_rgb(cr, lines[i].r, lines[i].g, lines[i].b);
        cairo_rectangle(cr, left + 20 + i * 300, 22, 28, 6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
        text(cr, names[i], left + 58 + i * 300, 32, 18);
    }
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
    text(cr, "the casual aiming player's wins", w - right - 330, 32, 18);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// ---- The contact sheets ---------------------------------------------------------------------

// The square of a preview around the stage and the launcher's orbit.
constexpr int kCrop = 1060;
constexpr int kCell = 220;
constexpr int kColumns = 5;

bool contactSheet(const std::vector<Row>& rows, const std::vector<std::string>& previews,
                  const std::string& out) {
    const int n = static_cast<int>(rows.size());
    const int cols = std::min(kColumns, n), lines = (n + kColumns - 1) / kColumns;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * kCell, lines * kCell);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.05, 0.04, 0.1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        cairo_surface_t* p = cairo_image_surface_create_from_png(previews[static_cast<size_t>(i)].c_str());
        const double x = (i % kColumns) * kCell, y = (i / kColumns) * kCell;
        if (cairo_surface_status(p) == CAIRO_STATUS_SUCCESS) {
            const double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
            const double scale = static_cast<double>(kCell) / kCrop;
            cairo_save(cr);
            cairo_rectangle(cr, x, y, kCell, kCell);
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, p, -(pw - kCrop) / 2, -(ph - kCrop) / 2);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            ok = false;
        }
        cairo_surface_destroy(p);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_rectangle(cr, x + 6, y + 6, 62, 34);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, std::to_string(rows[static_cast<size_t>(i)].stage), x + 37, y + 31, 22, true);
    }
    cairo_destroy(cr);
    ok = cairo_surface_write_to_png(s, out.c_str()) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(s);
    return ok;
}

// Draws every stage's preview with this tool, all cores at once; the PNGs' paths.
std::vector<std::string> drawPreviews(const std::vector<Row>& rows, const std::string& self,
                                      const std::string& folder, int jobs,
                                      const std::vector<std::string>& assets) {
    std::vector<std::string> out;
    for (const Row& r : rows)
        out.push_back((fs::path(folder) / ("Stage" + std::to_string(r.stage) + ".png")).string());
    std::string options;
    for (const std::string& a : assets) options += " --assets '" + a + "'";
    jobs::run(static_cast<int>(rows.size()), jobs, [&](int i) {
        const std::string cmd = "'" + self + "'" + options + " preview '" +
                                rows[static_cast<size_t>(i)].file + "' '" + out[static_cast<size_t>(i)] +
                                "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? std::string("drawn") : std::string();
    });
    return out;
}

std::string table(const std::vector<Row>& rows) {
    std::string t =
        "| stage | what is on it | balls | seconds | par | normal: wins | 3 stars | time: wins | 3 stars |\n"
        "|---:|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Row& r : rows) {
        t += "| " + std::to_string(r.stage) + (budget::isBreather(r.stage) ? " (breather)" : "") + " | " +
             r.elements + " | " + std::to_string(r.budgets.moves) + " | " +
             std::to_string(r.budgets.seconds) + " | " + std::to_string(r.par) + " | " +
             pct(r.normal.winRate()) + " | " + pct(r.normal.threeStarRate()) + " | " + pct(r.time.winRate()) +
             " | " + pct(r.time.threeStarRate()) + " |\n";
    }
    return t;
}

}  // namespace

int docs(const std::vector<int>& stages, const RatingOptions& rating, const std::string& folder,
         const std::string& self) {
    const auto ratings =
        rateStages(stages, rating, [](const std::string& line) { std::cerr << line << "\n"; });
    std::vector<Row> rows;
    for (const StageRating& r : ratings) {
        const auto file = stagefiles::find(r.stage, rating.play.assetOverlays);
        const nlohmann::json json =
            file ? nlohmann::json::parse(file->text, nullptr, false) : nlohmann::json();
        const auto budgets = file ? stagefiles::budgetsOf(file->text) : std::nullopt;
        if (!r.found || !budgets || json.is_discarded() || r.report.plays.empty()) {
            std::cerr << "spinshot-stage: stage " << r.stage << " could not be played\n";
            return 1;
        }
        rows.push_back({r.stage, file->path, elementsOf(json), *budgets, r.report.par(),
                        r.report.withMoves(budgets->moves), r.report.withSeconds(budgets->seconds),
                        budget::targetWinRate(r.stage)});
    }

    const fs::path pictures = fs::path(folder) / "pictures";
    std::error_code ec;
    fs::create_directories(pictures, ec);
    bool ok = plot(rows, (pictures / "stages-win-rates.png").string());
    std::string sheets;
    const fs::path scratch = fs::temp_directory_path() / ("spinshot-stage-docs-" + std::to_string(getpid()));
    fs::create_directories(scratch, ec);
    std::error_code selfError;
    const fs::path tool = fs::read_symlink("/proc/self/exe", selfError);
    const auto previews = drawPreviews(rows, selfError ? self : tool.string(), scratch.string(),
                                       rating.play.jobs, rating.play.assetOverlays);
    std::map<int, std::vector<size_t>> worlds;
    for (size_t i = 0; i < rows.size(); ++i) worlds[budget::worldOf(rows[i].stage)].push_back(i);
    for (const auto& [world, members] : worlds) {
        std::vector<Row> part;
        std::vector<std::string> pics;
        for (size_t i : members) part.push_back(rows[i]), pics.push_back(previews[i]);
        const std::string name = "stages-world-" + std::to_string(world) + ".png";
        ok = contactSheet(part, pics, (pictures / name).string()) && ok;
        sheets += "### World " + std::to_string(world) + ": stages " + std::to_string(part.front().stage) +
                  " to " + std::to_string(part.back().stage) + "\n\n![The stages of world " +
                  std::to_string(world) + "](pictures/" + name + ")\n\n";
    }
    fs::remove_all(scratch, ec);

    char settings[200];
    std::snprintf(settings, sizeof settings,
                  "%d plays of each stage by the aiming player with a timing error of %g ms",
                  rating.play.plays, rating.play.jitterMs);
    std::string md =
        "# The campaign\n\n"
        "Written by `build/tools/spinshot-stage docs all --out docs` from the stage files and the model "
        "players' plays; do not edit by hand.\n\n"
        "Six worlds of 25 stages, a background each. Every stage is proven in both modes: "
        "`tests/levels/StageN.txt` wins it with three stars in normal mode and "
        "`tests/levels/time/StageN.txt` "
        "before its clock runs out, and the tests replay both through the game. The budgets come from the "
        "casual aiming player's plays (`spinshot-stage budget all --write`): within each world its wins fall "
        "from "
        "about 98% at the first stage to about 60% at the last, with a breather every five stages, and no "
        "budget leaves fewer balls than three stars need (the par) or fewer seconds than the time-mode "
        "script "
        "takes.\n\n"
        "The rates below come from " +
        std::string(settings) +
        " on an open budget (the same plays serve both modes: a budget of M balls wins every play that met "
        "its "
        "goals within M balls, a clock of T seconds every play that met them within T seconds).\n\n"
        "![Win rates along the campaign](pictures/stages-win-rates.png)\n\n" +
        table(rows) + "\n## The stages\n\n" + sheets;
    std::ofstream out(fs::path(folder) / "stages.md", std::ios::binary);
    ok = static_cast<bool>(out << md) && ok;
    if (!ok) std::cerr << "spinshot-stage: some of the docs could not be written\n";
    return ok ? 0 : 1;
}

}  // namespace spin::commands
