#pragma once
// The editor's operations on the stage it holds: place, pick, move, turn, resize, spin and
// delete parts, change the settings, undo and redo. Every change goes through here, so that
// each one is a step of the history; a drag (begin, moves, end) is a single step.
//
// Positions snap to a polar grid around the centre (radii of 25 units, angles of 15
// degrees), turns to 15 degrees, and every part stays whole within the stage's 400 units.
#include <vector>

#include "game/editor/EditorStage.hpp"

namespace spin::editor {

inline constexpr float kSnapRadius = 25.0f;
inline constexpr float kSnapAngle = 15.0f;

class StageEditor {
public:
    StageEditor() = default;
    explicit StageEditor(EditorStage stage) : stage_(std::move(stage)) {}

    const EditorStage& stage() const { return stage_; }
    // Raised by every change, undo and redo included: what a view compares to redraw.
    int revision() const { return revision_; }
    // The part being edited, or -1.
    int selected() const { return selected_; }
    const Part* selectedPart() const;

    // A new part of that kind (a target with `tag`) at a free place; it becomes the selected one.
    void place(PartKind kind, const std::string& tag = {});
    void select(int index);  // -1 for none
    // The topmost part under a stage position (targets before the parts they sit on), or -1.
    int partAt(Vec2 stagePosition) const;

    void beginDrag();
    void dragTo(Vec2 stagePosition);  // the selected part's origin, snapped
    void endDrag();
    // By steps of the grid, which is round: around the centre (anticlockwise) and outwards.
    void nudge(int aroundSteps, int outwardSteps);
    void turn(int steps);     // by kSnapAngle each
    void resize(int steps);   // a ring's radius, a wall's length, a post's or outline's size
    void widen(int steps);    // a ring's band, by kSnapAngle each
    void thicken(int steps);  // a ring's tube, by kThicknessStep each
    void spin(int steps);     // the part's own spin, 5 degrees per second each
    void remove();
    void stepSetting(Setting s, int steps);
    void setName(std::string name);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

private:
    // Call before a change: keeps the stage as it was for undo, unless a drag already has.
    void record();
    void changed();
    void keepInside(Part& p) const;

    EditorStage stage_;
    int selected_ = -1;
    int revision_ = 0;
    bool dragging_ = false;
    std::vector<EditorStage> undo_, redo_;
};

// How far a part reaches from its origin.
float reach(const Part& p);
// A position on the polar grid.
Vec2 snapped(Vec2 p);

}  // namespace spin::editor
