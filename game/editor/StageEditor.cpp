/*
 * Carries out edits on a stage held in memory and keeps the history that undoes them. An edit
 * calls record, which copies the whole stage onto the undo list, then alters the stage, and ends
 * in changed, which raises the revision that views compare. Between beginDrag and endDrag record
 * does nothing, so a drag's moves share the copy taken at its start. Edits that move a part or
 * lengthen its reach pass it through keepInside, which uses reach and snapped to bring it back
 * within the stage.
 */
#include "game/editor/StageEditor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLimits.hpp"

namespace spin::editor {

namespace {

constexpr float kTube = 13.0f;  // half a ring's or wall's drawn tube
constexpr float kTargetBody = 34.0f;
constexpr int kRingRadii[] = {150, 225, 300, 375};
constexpr float kPickDistance = 48.0f;

float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }
Vec2 polar(float r, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180.0f;
    return {r * std::cos(a), r * std::sin(a)};
}

float wrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The distance from `p` to the part's outline (targets and posts: to their centre).
float distanceTo(const Part& part, Vec2 p) {
    // Undoing the part's move and turn first lets the cases below measure against an unturned
    // outline around its own origin.
    const Vec2 local = rotated(p - part.position, -part.rotation);
    switch (part.kind) {
        case PartKind::Ring: {
            const float r = local.length();
            // The angle is counted from the start of the band, so a band across 0 degrees needs no
            // special case: from 300 to 390, a point at 10 gives 70, within the 90. In the gap the
            // huge distance rules the ring out for picking.
            const float a = wrapAngle(degrees(std::atan2(local.y, local.x)) - part.startAngle);
            const bool onBand = a <= part.endAngle - part.startAngle;
            return onBand ? std::abs(r - static_cast<float>(part.radius)) : 1e9f;
        }
        case PartKind::Wall: {
            const float half = part.length * 0.5f;
            const float x = std::clamp(local.x, -half, half);
            return (local - Vec2{x, 0.0f}).length();
        }
        // Distance is to the edges, not the area inside them. The modulo joins the last corner to
        // the first, and the length test avoids dividing by zero when two neighbouring corners
        // coincide.
        case PartKind::Polygon: {
            float best = 1e9f;
            for (size_t i = 0; i < part.points.size(); ++i) {
                const Vec2 a = part.points[i], b = part.points[(i + 1) % part.points.size()];
                const Vec2 ab = b - a;
                const float len2 = ab.x * ab.x + ab.y * ab.y;
                const float t =
                    len2 > 0 ? std::clamp(((local - a).x * ab.x + (local - a).y * ab.y) / len2, 0.0f, 1.0f)
                             : 0.0f;
                best = std::min(best, (local - (a + ab * t)).length());
            }
            return best;
        }
        case PartKind::Circle:
        case PartKind::Target:
            break;
    }
    return local.length();
}

}  // namespace

// Measured from the origin whatever the rotation, as the furthest point sweeps a circle when the
// part turns; that is why turn needs no keepInside.
float reach(const Part& p) {
    switch (p.kind) {
        case PartKind::Ring:
            return static_cast<float>(p.radius) + std::max(kTube, p.thickness * 0.5f);
        case PartKind::Wall:
            return p.length * 0.5f + kTube;
        case PartKind::Circle:
            return p.postRadius;
        case PartKind::Polygon: {
            float r = 0.0f;
            for (Vec2 v : p.points) r = std::max(r, v.length());
            return r + kTube;
        }
        case PartKind::Target:
            break;
    }
    return kTargetBody;
}

// Rounds radius and angle separately: (110, 0) goes to radius 100, and a point nearer than 12.5 to
// the centre lands on it. Rounding the coordinates shifts a point slightly off the grid, as 25 at
// 15 degrees becomes (24, 6), but snapping that again gives (24, 6).
Vec2 snapped(Vec2 p) {
    const float r = std::round(p.length() / kSnapRadius) * kSnapRadius;
    if (r <= 0.0f) return {};
    const float a = std::round(degrees(std::atan2(p.y, p.x)) / kSnapAngle) * kSnapAngle;
    const Vec2 s = polar(r, a);
    // Whole units: a file reads back as it was written.
    return {std::round(s.x), std::round(s.y)};
}

const Part* StageEditor::selectedPart() const {
    return selected_ >= 0 && selected_ < static_cast<int>(stage_.parts.size())
               ? &stage_.parts[static_cast<size_t>(selected_)]
               : nullptr;
}

// Must run before the stage is touched, since the copy is the state undo returns to. A new edit
// also drops the redo list, whose stages no longer follow from this one.
void StageEditor::record() {
    if (dragging_) return;
    undo_.push_back(stage_);
    redo_.clear();
}

// Undo and redo can bring back a stage with fewer parts, which would leave the selection pointing
// past the end.
void StageEditor::changed() {
    ++revision_;
    if (selected_ >= static_cast<int>(stage_.parts.size())) selected_ = -1;
}

// A target reaches 34, which leaves 366 of the stage's 400. Dropped at (500, 0) it is pulled in to
// 366, snaps outwards to 375, and the loop steps it back to 350. A part with no room at all goes
// to the centre.
void StageEditor::keepInside(Part& p) const {
    const float room = std::max(0.0f, stage::kStageRadius - reach(p));
    const float r = p.position.length();
    if (r > room) p.position = room > 0.0f ? snapped(p.position * (room / r)) : Vec2{};
    // Snapping may round outwards: step in until it fits.
    while (p.position.length() > room && p.position.length() > 0.0f)
        p.position = snapped(p.position * ((p.position.length() - kSnapRadius) / p.position.length()));
}

void StageEditor::place(PartKind kind, const std::string& tag) {
    if (static_cast<int>(stage_.parts.size()) >= stage::kMaxTargets) return;
    record();
    Part p;
    p.kind = kind;
    switch (kind) {
        case PartKind::Ring:
            p.radius = 225;
            p.startAngle = 0.0f;
            p.endAngle = 270.0f;
            break;
        case PartKind::Polygon:
            p.points = {{-60, -50}, {60, -50}, {0, 60}};
            break;
        case PartKind::Target:
            p.tag = tag.empty() ? "GreenPoint" : tag;
            break;
        case PartKind::Wall:
        case PartKind::Circle:
            break;
    }
    if (kind != PartKind::Ring) {
        // Round the middle ring, a step on from the last part placed, so that new parts do
        // not pile up on one spot.
        const int n = static_cast<int>(stage_.parts.size());
        // With two parts already there the angle is 90 degrees, so a target is first put at (0,
        // 150) and a wall at (0, 250).
        p.position =
            snapped(polar(kind == PartKind::Target ? 150.0f : 250.0f, 45.0f * static_cast<float>(n)));
    }
    keepInside(p);
    stage_.parts.push_back(std::move(p));
    selected_ = static_cast<int>(stage_.parts.size()) - 1;
    changed();
}

void StageEditor::select(int index) {
    selected_ = index >= 0 && index < static_cast<int>(stage_.parts.size()) ? index : -1;
    ++revision_;
}

int StageEditor::partAt(Vec2 p) const {
    int best = -1;
    float bestDistance = kPickDistance;
    // Targets first: they sit on rings and walls, and are what a player means to grab.
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (int i = static_cast<int>(stage_.parts.size()) - 1; i >= 0; --i) {
            const Part& part = stage_.parts[static_cast<size_t>(i)];
            if ((part.kind == PartKind::Target) != (pass == 0)) continue;
            const float d = distanceTo(part, p);
            // Running from the last part back with a strict comparison gives a tie to the later
            // part. The second pass happens only when no target lies within kPickDistance, so a
            // nearer wall does not win over a target in range.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    return best;
}

void StageEditor::beginDrag() {
    if (!selectedPart() || dragging_) return;
    // The copy has to be taken before dragging_ is set, as record does nothing after that.
    record();
    dragging_ = true;
}

void StageEditor::dragTo(Vec2 p) {
    if (!selectedPart()) return;
    if (!dragging_) record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    const Vec2 before = part.position;
    part.position = snapped(p);
    keepInside(part);
    if (part.position == before) return;
    changed();
}

void StageEditor::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // A drag that moved nothing leaves no step behind.
    if (!undo_.empty() && undo_.back() == stage_) undo_.pop_back();
}

void StageEditor::nudge(int aroundSteps, int outwardSteps) {
    const Part* part = selectedPart();
    if (!part) return;
    // Starting from the snapped position brings a part that lies off the grid onto it first.
    // dragTo snaps the result again, which absorbs the whole-unit rounding: from (24, 6), one step
    // around aims at about 29 degrees and snaps to 30.
    const Vec2 p = snapped(part->position);
    const float r = std::max(0.0f, p.length() + kSnapRadius * static_cast<float>(outwardSteps));
    // At the centre "around" has no direction: the first step out goes along +x.
    const float a = p.length() > 0.0f ? degrees(std::atan2(p.y, p.x)) : 0.0f;
    dragTo(polar(r, a + kSnapAngle * static_cast<float>(aroundSteps)));
}

void StageEditor::turn(int steps) {
    if (!selectedPart() || steps == 0) return;
    record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    // Kept above -180 and up to 180: 170 turned by 15 gives 185, stored as -175.
    float r = wrapAngle(part.rotation + kSnapAngle * static_cast<float>(steps));
    part.rotation = r > 180.0f ? r - 360.0f : r;
    changed();
}

void StageEditor::resize(int steps) {
    if (!selectedPart() || steps == 0) return;
    record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    const float s = static_cast<float>(steps);
    switch (part.kind) {
        case PartKind::Ring: {
            const auto* it = std::find(std::begin(kRingRadii), std::end(kRingRadii), part.radius);
            // A radius not in the table counts as index 2, so from 200 one step up gives 375 and
            // one down 225.
            int i = it == std::end(kRingRadii) ? 2 : static_cast<int>(it - std::begin(kRingRadii));
            i = std::clamp(i + steps, 0, static_cast<int>(std::size(kRingRadii)) - 1);
            part.radius = kRingRadii[i];
            break;
        }
        case PartKind::Wall:
            part.length = std::clamp(part.length + 50.0f * s, 50.0f, 750.0f);
            break;
        case PartKind::Circle:
            part.postRadius = std::clamp(part.postRadius + 3.0f * s, 8.0f, 26.0f);
            break;
        case PartKind::Polygon: {
            const float factor = std::pow(1.15f, s);
            // The scale is judged by the furthest corner. The triangle that place makes reaches
            // about 78, so one step up brings it to about 90 and moves its corner at (0, 60) to
            // (0, 69). Outside the limits the outline stays as it was.
            float far = 0.0f;
            for (Vec2 v : part.points) far = std::max(far, v.length());
            // Not so small that two corners meet, not past the stage.
            if (far * factor < 30.0f || far * factor > stage::kStageRadius - kTube) break;
            for (Vec2& v : part.points) v = {std::round(v.x * factor), std::round(v.y * factor)};
            break;
        }
        case PartKind::Target:
            break;
    }
    keepInside(part);
    changed();
}

void StageEditor::widen(int steps) {
    const Part* p = selectedPart();
    if (!p || p->kind != PartKind::Ring || steps == 0) return;
    record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    const float band = std::clamp(part.endAngle - part.startAngle + kSnapAngle * static_cast<float>(steps),
                                  2.0f * kSnapAngle, 360.0f);
    part.endAngle = part.startAngle + band;
    changed();
}

void StageEditor::thicken(int steps) {
    const Part* p = selectedPart();
    if (!p || p->kind != PartKind::Ring || steps == 0) return;
    // An imported thickness off the step's grid lands on its next grid line that way.
    const float onGrid = p->thickness / kThicknessStep;
    // At 2.4 steps, one up counts from 2 and gives 3, one down counts from 3 and gives 2.
    const float from = steps > 0 ? std::floor(onGrid) : std::ceil(onGrid);
    const float next = std::clamp((from + static_cast<float>(steps)) * kThicknessStep, stage::kMinThickness,
                                  stage::kMaxThickness);
    if (next == p->thickness) return;
    record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    part.thickness = next;
    // The widest ring reaches out further as it thickens: keep it on the stage.
    keepInside(part);
    changed();
}

void StageEditor::spin(int steps) {
    if (!selectedPart() || steps == 0) return;
    record();
    Part& part = stage_.parts[static_cast<size_t>(selected_)];
    part.spin = std::clamp(part.spin + 5.0f * static_cast<float>(steps), -stage::kMaxSpin, stage::kMaxSpin);
    changed();
}

void StageEditor::remove() {
    if (!selectedPart()) return;
    record();
    stage_.parts.erase(stage_.parts.begin() + selected_);
    // The parts after the removed one move down by one, so the old index would select a different
    // part.
    selected_ = -1;
    changed();
}

void StageEditor::stepSetting(Setting s, int steps) {
    const float before = stage_.get(s);
    const SettingInfo& info = settingInfo(s);
    // The new value is tried on a copy, so that a setting that ends up unchanged leaves stage,
    // history and revision alone. A flag flips whatever the number of steps.
    EditorStage next = stage_;
    next.set(s, info.flag ? (before != 0.0f ? 0.0f : 1.0f) : before + info.step * static_cast<float>(steps));
    if (next.get(s) == before) return;
    record();
    stage_ = std::move(next);
    changed();
}

void StageEditor::setName(std::string name) {
    if (name == stage_.name) return;
    record();
    stage_.name = std::move(name);
    changed();
}

bool StageEditor::undo() {
    if (undo_.empty()) return false;
    // Undo in the middle of a drag ends it: endDrag then returns at once, and the next edit
    // records a step of its own.
    dragging_ = false;
    redo_.push_back(std::move(stage_));
    stage_ = std::move(undo_.back());
    undo_.pop_back();
    changed();
    return true;
}

bool StageEditor::redo() {
    // No drag can be under way when redo_ holds something: beginDrag empties it through record,
    // and undo ends the drag before adding to it.
    if (redo_.empty()) return false;
    undo_.push_back(std::move(stage_));
    stage_ = std::move(redo_.back());
    redo_.pop_back();
    changed();
    return true;
}

}  // namespace spin::editor
