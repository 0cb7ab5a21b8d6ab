/*
 * Converts a stage between the editor's flat list of parts and the JSON text of a stage file. One
 * table, a row for each Setting, names the file field, bounds, type and initial value, and both
 * directions walk it. Writing puts the settings into a MazeScript component on the root and turns
 * the parts into its children. Reading goes the other way through a Reader, which keeps the first
 * problem found and lets the walk go on; a stage comes back only if there was none. What the
 * editor has no way to hold is refused, so that saving again does not silently drop it.
 */
#include "game/editor/EditorStage.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/stages/StageLimits.hpp"

namespace spin::editor {

namespace {

using nlohmann::json;

// In the order of Setting. The bounds are the checks' own (StageLimits.hpp), the steps what
// a tap on the panel's arrows moves.
const SettingInfo kSettings[] = {
    {"TotalNumberOfMoves", "editor.moves", 1, stage::kMaxMoves, 1, 6, true, false},
    {"TotalTimeInSeconds", "editor.seconds", 1, stage::kMaxSeconds, 5, 30, true, false},
    {"MazeRotatingSpeed", "editor.stageSpin", 0, stage::kMaxSpin, 5, 20, false, false},
    {"RotateMazeClockwise", "editor.clockwise", 0, 1, 1, 1, true, true},
    {"RotatingBallSpeed", "editor.launcherSpin", -stage::kMaxSpin, stage::kMaxSpin, 5, 40, false, false},
    {"BallShootingSpeed", "editor.ballSpeed", 1, 10, 0.5f, 2, false, false},
    {"ShootingBallDelay", "editor.shotDelay", 0, 2, 0.1f, 0.4f, false, false},
    {"StageBackgroundColor", "editor.background", 0, stage::kBackgroundCount - 1, 1, 0, true, false},
    {"MinNumOfDaimondsToGet", "editor.gemGoal", 0, stage::kMaxTargets, 1, 0, true, false},
    {"enableSpeedIncrement", "editor.speedUps", 0, 1, 1, 0, true, true},
    {"speedIncrementSetting", "editor.speedUpStep", 1, stage::kMaxSpeedUpStep, 1, 5, true, false},
    {"noOfTimesSpeedWillIncrease", "editor.speedUpCount", 2, 4, 1, 2, true, false},
};
// Catches a row added without its enumerator, or the reverse. It cannot see two rows in swapped
// order, which would give each setting the other's field and bounds.
static_assert(std::size(kSettings) == static_cast<size_t>(Setting::Count));

// Written into every target's collider. The reader passes over the radius a file gives, so a
// target read in goes out again with this one.
constexpr float kTargetRadius = 34.0f;
// The tag alone makes a part read back a target, and on writing it also serves as the name of the
// sprite.
constexpr const char* kTargetTags[] = {"GreenPoint", "Diamond",    "OrangePoint",
                                       "OrangeGem",  "BlackPoint", "DestroyBall"};

bool isTargetTag(const std::string& tag) {
    return std::find(std::begin(kTargetTags), std::end(kTargetTags), tag) != std::end(kTargetTags);
}

// Rounded to thousandths, so that a file does not carry the float's noise.
double tidy(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
json point(Vec2 p) { return json::array({tidy(p.x), tidy(p.y)}); }

// Serves only to make readable part names such as "Post3". The reader takes a part's kind from its
// component type or its tag, so renaming one here does not change what a file means.
const char* kindName(PartKind k) {
    switch (k) {
        case PartKind::Ring:
            return "Ring";
        case PartKind::Wall:
            return "Wall";
        case PartKind::Circle:
            return "Post";
        case PartKind::Polygon:
            return "Outline";
        case PartKind::Target:
            break;
    }
    return "Target";
}

// The index is counted from 1 and keeps names apart: a ring followed by a point gives "Ring1" and
// "GreenPoint2". A part that is no target gets the tag "Maze", whatever its own tag says.
json partObject(const Part& p, int index) {
    json o = {{"name",
               (p.kind == PartKind::Target ? p.tag : std::string(kindName(p.kind))) + std::to_string(index)},
              {"tag", p.kind == PartKind::Target ? p.tag : "Maze"}};
    // Zero position and rotation are left out, since the reader starts each part at zero and so
    // gets the same values back.
    if (p.position.x != 0.0f || p.position.y != 0.0f) o["position"] = point(p.position);
    if (p.rotation != 0.0f) o["rotation"] = tidy(p.rotation);
    json components = json::array();
    switch (p.kind) {
        case PartKind::Ring:
            components.push_back({{"type", "RingArc"},
                                  {"radius", p.radius},
                                  {"startAngle", tidy(p.startAngle)},
                                  {"endAngle", tidy(p.endAngle)}});
            // Left out at the format's own default, so that files of plain rings stay as they were.
            if (p.thickness != stage::kTubeThickness) components.back()["thickness"] = tidy(p.thickness);
            break;
        case PartKind::Wall:
            components.push_back({{"type", "Wall"}, {"length", tidy(p.length)}});
            break;
        case PartKind::Circle:
            components.push_back({{"type", "Circle"}, {"radius", tidy(p.postRadius)}});
            break;
        case PartKind::Polygon: {
            json points = json::array();
            for (Vec2 v : p.points) points.push_back(point(v));
            components.push_back({{"type", "Polygon"}, {"points", points}});
            break;
        }
        case PartKind::Target:
            // A target carries no shape component. Both of these are made from the tag and the
            // fixed radius, so nothing is lost when the reader skips them.
            components.push_back({{"type", "Image"}, {"sprite", p.tag}});
            components.push_back({{"type", "CircleCollider"}, {"radius", kTargetRadius}});
            break;
    }
    // The sign goes into the component's type and the size into its speed: a spin of -20 becomes
    // RotateClockWise with 20, which readComponent turns back into -20.
    if (p.spin != 0.0f)
        components.push_back({{"type", p.spin > 0 ? "RotateAntiClockwise" : "RotateClockWise"},
                              {"MazeRotatingSpeed", tidy(std::abs(p.spin))}});
    o["components"] = components;
    return o;
}

// Reading back: a field of the wrong type reads as a problem, not as an exception.
struct Reader {
    std::string* error;
    bool ok = true;
    // Only the first message is kept. A caller further out can therefore add a general one, such
    // as "a part is broken", without hiding the precise cause. It returns false so that a bool
    // function can report and leave in one statement.
    bool fail(const std::string& why) {
        if (ok && error) *error = why;
        ok = false;
        return false;
    }
    float number(const json& o, const char* key, float fallback) {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        // The comma runs fail() for its effect and then returns the fallback. Reading continues
        // with a usable number, and the cleared `ok` makes fromStageFile refuse the stage at the
        // end.
        if (!it->is_number()) return fail(std::string(key) + " is not a number"), fallback;
        return bounded(*it, key);
    }
    // No field of a stage comes near this: a number past it is a broken file, and would not
    // even fit the float (or, as a radius, the int) it is read into.
    float bounded(const json& v, const std::string& what) {
        const double d = v.get<double>();
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // refused as well.
        if (!(std::abs(d) <= kLargest)) return fail(what + " is out of range"), 0.0f;
        return static_cast<float>(d);
    }
    Vec2 vec(const json& v) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return fail("a position is not [x, y]"), Vec2{};
        return {bounded(v[0], "a position"), bounded(v[1], "a position")};
    }
    static constexpr double kLargest = 1e6;
};

// `shaped`: set once a component gave the part its kind.
bool readComponent(const json& c, Part& p, Reader& r, bool& shaped) {
    // value() throws when "type" is present but is no string; the handler at the end of
    // fromStageFile turns that into an ordinary refusal.
    const std::string type = c.value("type", "");
    const bool shape = type == "RingArc" || type == "Wall" || type == "Circle" || type == "Polygon";
    // A Part has one kind, so a second shape would overwrite the first and be lost on the next
    // save.
    if (shape && shaped) return r.fail("a part with two shapes is not one the editor places");
    shaped = shaped || shape;
    if (type == "RingArc") {
        p.kind = PartKind::Ring;
        // A fraction is cut off, so 300.7 reads as 300. number() has already bounded the value,
        // which keeps the conversion to int defined.
        p.radius = static_cast<int>(r.number(c, "radius", 300));
        p.thickness = r.number(c, "thickness", stage::kTubeThickness);
        p.startAngle = r.number(c, "startAngle", 0);
        // The default is a full turn from wherever the ring starts: a startAngle of 60 with no
        // endAngle gives 420, not 360.
        p.endAngle = r.number(c, "endAngle", p.startAngle + 360.0f);
    } else if (type == "Wall") {
        p.kind = PartKind::Wall;
        p.length = r.number(c, "length", 200);
    } else if (type == "Circle") {
        p.kind = PartKind::Circle;
        p.postRadius = r.number(c, "radius", 20);
    } else if (type == "Polygon") {
        p.kind = PartKind::Polygon;
        auto points = c.find("points");
        if (points == c.end() || !points->is_array()) return r.fail("an outline without points");
        // A bad point does not stop the loop; it clears r.ok, and the return at the end reports
        // it.
        for (const json& v : *points) p.points.push_back(r.vec(v));
    } else if (type == "RotateClockWise" || type == "RotateAntiClockwise") {
        const float speed = r.number(c, "MazeRotatingSpeed", 0);
        p.spin = type == "RotateClockWise" ? -speed : speed;
    } else if (type != "Image" && type != "CircleCollider") {
        // Image and CircleCollider pass unread because partObject makes them anew from the tag.
        // Any other type is refused here, so a new component has to be taught to both the reader
        // and the writer.
        return r.fail("the part type " + type + " is not one the editor places");
    }
    return r.ok;
}

}  // namespace

// The setting indexes the table unchecked, so Setting::Count must not be passed.
const SettingInfo& settingInfo(Setting s) { return kSettings[static_cast<int>(s)]; }

// The settings' initial values also serve fromStageFile, which starts from a new stage and
// replaces only what the file gives.
EditorStage::EditorStage() : name("MyStage") {
    for (int i = 0; i < static_cast<int>(Setting::Count); ++i) settings[i] = kSettings[i].initial;
    Part ring;
    ring.startAngle = 60.0f;
    ring.endAngle = 330.0f;
    parts.push_back(ring);
    Part point;
    point.kind = PartKind::Target;
    point.tag = "GreenPoint";
    point.position = {150.0f, 0.0f};
    parts.push_back(point);
}

// Clamps first and rounds second. A ball speed of 3.3 with a step of 0.5 gives 6.6 steps, rounded
// to 7, so 3.5 is stored. Whole settings round to the nearest integer and ignore the step: 37
// seconds stays 37 although the arrows move by 5. Since rounding comes last, the bounds of a
// fractional row should be multiples of its step.
void EditorStage::set(Setting s, float value) {
    const SettingInfo& info = settingInfo(s);
    value = std::clamp(value, info.min, info.max);
    if (info.whole) value = std::round(value);
    // The step's own grid, so that arrows from an imported odd value land on round ones.
    else
        value = std::round(value / info.step) * info.step;
    settings[static_cast<int>(s)] = value;
}

int EditorStage::gems() const {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const Part& p) {
        return p.kind == PartKind::Target && (p.tag == "Diamond" || p.tag == "OrangeGem");
    }));
}

std::string toStageFile(const EditorStage& stage) {
    json script = {{"type", "MazeScript"}};
    for (int i = 0; i < static_cast<int>(Setting::Count); ++i) {
        const SettingInfo& info = kSettings[i];
        const float v = stage.settings[i];
        // The flag test has to come before the whole test, because the flag rows are marked whole
        // too. Written as 1 instead of true, such a field would be refused by the reader as having
        // the wrong type.
        if (info.flag)
            script[info.field] = v != 0.0f;
        else if (info.whole)
            script[info.field] = static_cast<int>(std::lround(v));
        else
            script[info.field] = tidy(v);
    }
    // Worked out from the parts on each write. The reader takes no notice of the field, so a
    // file's own value does not survive a load and save.
    const bool rotators =
        std::any_of(stage.parts.begin(), stage.parts.end(), [](const Part& p) { return p.spin != 0.0f; });
    script["DoubleRotation"] = rotators;
    json children = json::array();
    for (size_t i = 0; i < stage.parts.size(); ++i)
        children.push_back(partObject(stage.parts[i], static_cast<int>(i) + 1));
    // A stage without a name goes out under the name a new stage has. The script is wrapped in an
    // array because the reader looks for MazeScript among a list of components.
    json root = {{"name", stage.name.empty() ? "MyStage" : stage.name},
                 {"tag", "Maze"},
                 {"components", json::array({script})},
                 {"children", children}};
    return root.dump(2) + "\n";
}

// All or nothing: a problem anywhere gives no stage, never a half-read one. The try covers the
// whole body, as several of the typed reads below throw on a mismatch.
std::optional<EditorStage> fromStageFile(const std::string& text, std::string* error) try {
    // With exceptions turned off, malformed text parses to a discarded value. That is no object,
    // so the check below refuses it along with valid JSON of another shape.
    const json root = json::parse(text, nullptr, false);
    Reader r{error};
    if (!root.is_object()) return r.fail("the file is not a stage (JSON object)"), std::nullopt;
    // Settings the file leaves out keep their initial values, while the starting ring and point
    // are dropped to make room for the file's parts.
    EditorStage stage;
    stage.parts.clear();
    if (auto name = root.find("name"); name != root.end() && name->is_string()) stage.name = *name;
    // Points into `root`, which has to outlive it. If several components are MazeScripts, the last
    // one is used.
    const json* script = nullptr;
    if (auto cs = root.find("components"); cs != root.end() && cs->is_array())
        for (const json& c : *cs)
            if (c.is_object() && c.value("type", "") == "MazeScript") script = &c;
    if (!script) return r.fail("the stage has no MazeScript"), std::nullopt;
    for (int i = 0; i < static_cast<int>(Setting::Count); ++i) {
        const SettingInfo& info = kSettings[i];
        auto it = script->find(info.field);
        if (it == script->end()) continue;
        // Numbers are kept as the file has them, within the reader's wide limit only; the row's
        // bounds and step are applied by set(), once the player changes the setting.
        if (info.flag && it->is_boolean())
            stage.settings[i] = it->get<bool>() ? 1.0f : 0.0f;
        else if (!info.flag && it->is_number())
            stage.settings[i] = r.bounded(*it, info.field);
        else
            return r.fail(std::string(info.field) + " has the wrong type"), std::nullopt;
    }
    auto children = root.find("children");
    if (children != root.end() && children->is_array()) {
        for (const json& o : *children) {
            if (!o.is_object()) return r.fail("a part is not an object"), std::nullopt;
            // An empty list of children holds nothing that could be lost, so it passes.
            if (o.contains("children") && !o["children"].empty())
                return r.fail("parts placed on parts are not shown in the editor"), std::nullopt;
            Part p;
            p.tag = o.value("tag", "Untagged");
            if (auto pos = o.find("position"); pos != o.end()) p.position = r.vec(*pos);
            p.rotation = r.number(o, "rotation", 0);
            bool shaped = false;
            // The message here shows only when nothing more exact was reported before, for
            // instance when a component is not an object.
            if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
                for (const json& c : *cs)
                    if (!c.is_object() || !readComponent(c, p, r, shaped))
                        return r.fail("a part is broken"), std::nullopt;
            // The tag has the last word: it makes a target even of a part whose component set
            // another kind, and a target needs no shape at all. Other parts must have one, or they
            // would pass for the default ring.
            if (isTargetTag(p.tag))
                p.kind = PartKind::Target;
            else if (!shaped)
                return r.fail("the part " + o.value("name", std::string()) +
                              " has no shape the editor places"),
                       std::nullopt;
            stage.parts.push_back(std::move(p));
        }
    }
    // Catches the problems that did not stop the walk at once. A rotation given as text, for one,
    // reads as 0 and gets this far before the stage is refused.
    if (!r.ok) return std::nullopt;
    return stage;
} catch (const nlohmann::json::exception&) {
    // A field of a type the checks would have refused (a tag that is no text, ...).
    if (error) *error = "the stage holds a field of the wrong type";
    return std::nullopt;
}

// Needs only a JSON object with a text name, so it also works for stages that fromStageFile
// refuses.
std::string stageName(const std::string& text) {
    const json root = json::parse(text, nullptr, false);
    if (!root.is_object()) return {};
    auto name = root.find("name");
    return name != root.end() && name->is_string() ? name->get<std::string>() : std::string();
}

}  // namespace spin::editor
