/*
 * Decides whether two stage files hold nearly the same layout once one is turned or mirrored.
 * check loads each file, shapeOf builds it as an inactive copy in an engine of its own, and visit
 * walks that copy, sampling walls into points and recording targets. compare then takes the shapes
 * pair by pair: a cheap bound drops clearly different ones, and the others are tried turn by turn,
 * with grids answering the nearness lookups. Shapes hold plain points relative to the stage's
 * root, so they outlive the copies they came from.
 */
#include "tools/stage/StageCopies.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/assets/AssetStore.hpp"
#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/Wall.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace spin::copies {

namespace {

// Wall points this far apart along a part; two points this near each other match.
constexpr float kWallStep = 15.0f;
// More than half the widest gap alongLine leaves between samples (just under 30 before scaling),
// so equal walls sampled from different starting points still match.
constexpr float kWallNear = 24.0f;
constexpr float kTargetNear = 34.0f;  // a target's own radius
// The true turn is at most 1 degree from a tried one. At radius 500 that shifts a point by about 9
// units, well inside both match distances.
constexpr float kTurnStep = 2.0f;

// A tag's position here is its kind number, so the length must agree with the loop in targetKind
// and stay at or below kGapKind.
constexpr const char* kTargetKinds[] = {"GreenPoint", "OrangePoint", "Diamond",
                                        "OrangeGem",  "BlackPoint",  "DestroyBall"};

// Targets are kinds 0 to 5; the middle of a ring's gap is one more.
constexpr int kGapKind = 6;

int targetKind(const std::string& tag) {
    for (int i = 0; i < 6; ++i)
        if (tag == kTargetKinds[i]) return i;
    return -1;
}

void alongLine(std::vector<Vec2>& out, const Affine& m, Vec2 a, Vec2 b) {
    const float length = (b - a).length();
    // Rounds down, so a length of 100 gives 6 steps of 16.7 and 7 points. Anything shorter than 15
    // still gets both its ends.
    const int n = std::max(1, static_cast<int>(length / kWallStep));
    for (int i = 0; i <= n; ++i) out.push_back(m.apply(a + (b - a) * (static_cast<float>(i) / n)));
}

void visit(const SceneObject& o, const Affine& toRoot, Shape& shape) {
    // Taking out the root's own placement leaves coordinates relative to the stage's centre, which
    // the turning in compare relies on.
    const Affine m = toRoot * o.worldMatrix();
    if (const auto* arc = o.get<RingArc>()) {
        const float r = static_cast<float>(arc->radius);
        // Radius 100 with a sweep of 90 degrees is 157 units long: 10 steps, 11 points. An arc
        // ending at 300 after a sweep of 300 has its gap's middle at 330.
        const int n = std::max(2, static_cast<int>(r * arc->sweep() * kDegToRad / kWallStep));
        for (int i = 0; i <= n; ++i)
            shape.walls.push_back(m.apply(rotated({r, 0.0f}, arc->startAngle + arc->sweep() * i / n)));
        // The way in counts as much as a target: the same rings with their gaps elsewhere are
        // another puzzle.
        if (arc->sweep() < 360.0f)
            shape.targets.push_back(
                {m.apply(rotated({r, 0.0f}, arc->endAngle + (360.0f - arc->sweep()) * 0.5f)), kGapKind});
    } else if (const auto* wall = o.get<Wall>()) {
        alongLine(shape.walls, m, {-wall->length * 0.5f, 0.0f}, {wall->length * 0.5f, 0.0f});
    } else if (const auto* polygon = o.get<Polygon>()) {
        // The modulo joins the last point back to the first, closing the outline.
        for (size_t i = 0; i < polygon->points.size(); ++i)
            alongLine(shape.walls, m, polygon->points[i], polygon->points[(i + 1) % polygon->points.size()]);
    } else if (o.get<Circle>() || (o.tag() == "Maze" && o.get<Collider>())) {
        // A single point at the origin stands for the whole object, so its size plays no part in
        // the comparison.
        shape.walls.push_back(m.origin());
    }
    // Outside the chain above, so one object can add both wall points and a target.
    if (const int kind = targetKind(o.tag()); kind >= 0) shape.targets.push_back({m.origin(), kind});
    for (int i = 0; i < o.childCount(); ++i)
        if (o.child(i)->activeSelf()) visit(*o.child(i), toRoot, shape);
}

// Points by grid cell, for "is there one near here".
class Grid {
public:
    explicit Grid(float near) : cell_(near) {}
    void add(Vec2 p, int kind) { cells_[key(cellOf(p.x), cellOf(p.y))].push_back({p, kind}); }
    // Cells are as wide as the match distance, so a point within reach lies in the same cell or
    // one of its eight neighbours.
    bool near(Vec2 p, int kind) const {
        const int cx = cellOf(p.x), cy = cellOf(p.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (const auto& [q, k] : it->second)
                    if (k == kind && (q - p).length() <= cell_) return true;
            }
        return false;
    }

private:
    // Floor keeps cells equally wide across zero: with cells of 24, -10 falls in cell -1, where a
    // bare cast would put it in 0.
    int cellOf(float v) const { return static_cast<int>(std::floor(v / cell_)); }
    // The unsigned cast stops a negative y from spreading its sign bits over x's half, so each
    // cell has its own key.
    static int64_t key(int x, int y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }
    float cell_;
    std::unordered_map<int64_t, std::vector<std::pair<Vec2, int>>> cells_;
};

// Parallel lists: the kind of at[i] is kind[i], so both must grow together.
struct Points {
    std::vector<Vec2> at;
    std::vector<int> kind;
};

// Walls share kind 0 with the first target kind, which is harmless because walls and targets go
// into separate grids.
Points wallPoints(const Shape& s) { return {s.walls, std::vector<int>(s.walls.size(), 0)}; }
Points targetPoints(const Shape& s) {
    Points p;
    for (const auto& t : s.targets) p.at.push_back(t.at), p.kind.push_back(t.kind);
    return p;
}

// The share of `a`'s points with a point of `b` of their kind near them; both empty is alike.
double shareNear(const Points& a, const Grid& b, bool bEmpty) {
    if (a.at.empty()) return bEmpty ? 1.0 : 0.0;
    int n = 0;
    // Several points of `a` may match the same point of `b`, so the share depends on the direction
    // asked; compare takes the lower of the two.
    for (size_t i = 0; i < a.at.size(); ++i) n += b.near(a.at[i], a.kind[i]);
    return static_cast<double>(n) / static_cast<double>(a.at.size());
}

// The same, comparing distances from the centre only: no turn or mirror can do better, so
// this bounds the likeness from above.
double radialBound(const Points& a, const Points& b, float near) {
    if (a.at.empty() || b.at.empty()) return a.at.empty() && b.at.empty() ? 1.0 : 0.0;
    std::map<int, std::vector<float>> radii;
    for (size_t i = 0; i < b.at.size(); ++i) radii[b.kind[i]].push_back(b.at[i].length());
    for (auto& [k, v] : radii) std::sort(v.begin(), v.end());
    int n = 0;
    for (size_t i = 0; i < a.at.size(); ++i) {
        auto it = radii.find(a.kind[i]);
        if (it == radii.end()) continue;
        const float r = a.at[i].length();
        // Finds the smallest radius not below r - near. With r 100 and near 24, the point counts
        // if that radius is at most 124.
        auto lo = std::lower_bound(it->second.begin(), it->second.end(), r - near);
        n += lo != it->second.end() && *lo <= r + near;
    }
    return static_cast<double>(n) / static_cast<double>(a.at.size());
}

// Mirrored (x to -x) first, then turned.
Points transformed(const Points& p, float degrees, bool mirrored) {
    Points out = p;
    for (Vec2& v : out.at) v = rotated(mirrored ? Vec2{-v.x, v.y} : v, degrees);
    return out;
}

// The inverse: turned back, then mirrored.
Points untransformed(const Points& p, float degrees, bool mirrored) {
    Points out = p;
    for (Vec2& v : out.at) {
        v = rotated(v, -degrees);
        if (mirrored) v.x = -v.x;
    }
    return out;
}

Grid gridOf(const Points& p, float near) {
    Grid g(near);
    for (size_t i = 0; i < p.at.size(); ++i) g.add(p.at[i], p.kind[i]);
    return g;
}

}  // namespace

Shape shapeOf(Runtime& runtime, const Template& stage, std::string name) {
    Shape shape;
    shape.name = std::move(name);
    SceneObject* holder = runtime.create("CopyCheck");
    // Switched off before the stage is instantiated under it, so the copy is never active. That is
    // why the walk asks for each child's own flag.
    holder->setActive(false);
    if (SceneObject* root = runtime.instantiate(stage, holder)) {
        // The walk starts at the children, so the root's own components and tag add nothing. If
        // instantiating fails, the shape stays empty apart from its name.
        const Affine toRoot = root->worldMatrix().inverse();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->activeSelf()) visit(*root->child(i), toRoot, shape);
    }
    runtime.destroy(holder);
    return shape;
}

Likeness compare(const Shape& a, const Shape& b) {
    const Points wa = wallPoints(a), wb = wallPoints(b), ta = targetPoints(a), tb = targetPoints(b);
    Likeness best;
    // No turn can make them more alike than their distances from the centre allow.
    const double bound = 0.5 * std::min(radialBound(wa, wb, kWallNear), radialBound(wb, wa, kWallNear)) +
                         0.5 * std::min(radialBound(ta, tb, kTargetNear), radialBound(tb, ta, kTargetNear));
    // Below 0.65 the full search is skipped, and the turn and mirror returned are just defaults.
    // From 0.65 up, the real closest likeness is worked out.
    if (bound < kNearCopy - 0.15) {
        best.walls = best.targets = bound;  // an upper bound, enough to say "not a copy"
        return best;
    }
    // Each shape's grid is built once: `a` turned is looked up in `b`'s grid, and `b` turned
    // back in `a`'s.
    const Grid gwa = gridOf(wa, kWallNear), gta = gridOf(ta, kTargetNear);
    const Grid gwb = gridOf(wb, kWallNear), gtb = gridOf(tb, kTargetNear);
    for (bool mirrored : {false, true})
        for (float turn = 0.0f; turn < 360.0f; turn += kTurnStep) {
            Likeness l;
            // The lower share counts, so a layout contained in a bigger one is no copy: one ring
            // against three may match fully one way but only about a third the other.
            l.walls = std::min(shareNear(transformed(wa, turn, mirrored), gwb, wb.at.empty()),
                               shareNear(untransformed(wb, turn, mirrored), gwa, wa.at.empty()));
            l.targets = std::min(shareNear(transformed(ta, turn, mirrored), gtb, tb.at.empty()),
                                 shareNear(untransformed(tb, turn, mirrored), gta, ta.at.empty()));
            l.turn = turn;
            l.mirrored = mirrored;
            // Strictly greater, so ties keep the earliest pose: unmirrored before mirrored, then
            // the smallest turn.
            if (l.overall() > best.overall()) best = l;
        }
    return best;
}

int check(const std::vector<std::string>& files, const std::vector<std::string>& assets) {
    // Declared before the engine, so the folder is removed only after the engine is gone.
    tool::ScratchFolder data;
    Engine engine(tool::configFor(data.path(), assets));
    engine.start();
    std::vector<Shape> shapes;
    int bad = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto tmpl = in ? engine.assetStore().parseTemplate(text.str(), file, &error) : nullptr;
        if (!tmpl) {
            std::cout << file << ": cannot be read" << (error.empty() ? "" : ": " + error) << "\n";
            // An unreadable file makes the result 1, but the remaining files are still read and
            // compared.
            ++bad;
            continue;
        }
        shapes.push_back(shapeOf(engine, *tmpl, file));
        engine.step();  // lets the inert copy go
    }
    int copies = 0;
    // Starting j after i takes each pair once and never sets a shape against itself.
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            const Likeness l = compare(shapes[i], shapes[j]);
            if (l.overall() < kNearCopy) continue;
            ++copies;
            char line[160];
            std::snprintf(
                line, sizeof line, "%.0f%% alike (walls %.0f%%, targets %.0f%%) turned by %.0f degrees%s",
                100 * l.overall(), 100 * l.walls, 100 * l.targets, l.turn, l.mirrored ? " and mirrored" : "");
            // The names are streamed separately from the fixed buffer, so a long path cannot cut
            // the figures short.
            std::cout << shapes[i].name << " and " << shapes[j].name << " are near-copies: " << line << "\n";
        }
    if (copies) std::cerr << copies << " pairs of near-copies among " << shapes.size() << " stages\n";
    return bad || copies ? 1 : 0;
}

}  // namespace spin::copies
