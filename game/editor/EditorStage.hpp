#pragma once
// A stage as the editor holds it: the root's settings and a flat list of parts (rings,
// walls, posts, outlines and targets), each straight under the root, each with a spin of its
// own. It reads from and writes to stage files (docs/stage-format.md); what it writes is
// what the game plays and the stage tool judges.
//
// A part that spins makes the stage a double-rotation one (the root stands still and the
// spinning parts turn): the editor sets DoubleRotation itself, so that a stage it writes
// never asks for one without a rotator.
#include <optional>
#include <string>
#include <vector>

#include "game/stages/StageGeometry.hpp"
#include "platform/Math.hpp"

namespace spin::editor {

// What one step of a ring's thickness moves, within the format's bounds (StageGeometry.hpp).
inline constexpr float kThicknessStep = 2.0f;

enum class PartKind { Ring, Wall, Circle, Polygon, Target };

struct Part {
    PartKind kind = PartKind::Ring;
    std::string tag = "Maze";  // a target's: GreenPoint, Diamond, OrangePoint, ...
    Vec2 position{};
    float rotation = 0.0f;  // degrees, anticlockwise
    float spin = 0.0f;      // degrees per second of its own, anticlockwise; 0: none
    // Ring: the centre line's radius, the band from startAngle to endAngle, and how thick the
    // tube is that a ball bounces off.
    int radius = 300;
    float thickness = stage::kTubeThickness;
    float startAngle = 0.0f;
    float endAngle = 360.0f;
    float length = 200.0f;     // Wall
    float postRadius = 20.0f;  // Circle
    std::vector<Vec2> points;  // Polygon, around the part's origin
    bool operator==(const Part&) const = default;
};

// The root's settings, one a row of the editor's side panel, in this order.
enum class Setting {
    Moves,
    Seconds,
    StageSpin,
    Clockwise,
    LauncherSpin,
    BallSpeed,
    ShotDelay,
    Background,
    GemGoal,
    SpeedUps,
    SpeedUpStep,
    SpeedUpCount,
    Count
};

struct SettingInfo {
    const char* field;  // the MazeScript field
    const char* label;  // the language key of its row
    float min, max, step;
    float initial;  // a new stage's
    bool whole;     // written without a fraction
    bool flag;      // true/false
};
const SettingInfo& settingInfo(Setting s);

struct EditorStage {
    std::string name;
    float settings[static_cast<int>(Setting::Count)] = {};
    std::vector<Part> parts;

    EditorStage();  // a new stage: an open ring with one point, the settings' initial values
    float get(Setting s) const { return settings[static_cast<int>(s)]; }
    // Bounded and stepped as its row allows.
    void set(Setting s, float value);
    int gems() const;
    bool operator==(const EditorStage&) const = default;
};

// The stage file's text.
std::string toStageFile(const EditorStage& stage);
// A stage file read back. Nothing, with `error` set, for a file that is not JSON or holds
// what the editor cannot show as its own parts (a nested part, an engine component used
// directly): such a stage can still be played, only not edited here.
std::optional<EditorStage> fromStageFile(const std::string& text, std::string* error);
// The name a stage file gives its root; empty when it gives none.
std::string stageName(const std::string& text);

}  // namespace spin::editor
