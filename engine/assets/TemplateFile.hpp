#pragma once
// Template files: JSON object trees decoded into definition structs, and the factory that
// builds scene objects from them.
//
//   { "name": "Stage1", "tag": "Maze", "active": true,
//     "position": [0, 0], "rotation": 0, "scale": [1, 1],
//     "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 10 } ],
//     "children": [ ... ] }
//
// Every key but "name" may be left out. A broken shape (no name, a wrong type for one of the
// keys above) refuses the whole file. Softer problems are reported while building, with the
// JSON pointer of the place: unknown keys of an object, unknown component types (skipped),
// and whatever the component factories find (unknown fields, wrong types, bad values).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Fields.hpp"
#include "platform/Math.hpp"

namespace spin {

class Assets;

struct ComponentDef {
    std::string type;
    nlohmann::json fields;  // the component's object, read by its factory
};

struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec2 position{};
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    std::vector<ComponentDef> components;
    std::vector<TemplateNode> children;
    std::string path;                      // JSON pointer of this object in its file; "" for the root
    std::vector<std::string> unknownKeys;  // keys of the object that mean nothing
};

// Where a problem is (a JSON pointer) and what it is.
using ProblemReport = std::function<void(const std::string& path, const std::string& message)>;

// nullptr with a reason on broken JSON or a wrong shape.
std::unique_ptr<TemplateNode> parseTemplateNode(const std::string& json, std::string* error);

// Fills `object` (already created) from the node, children included.
void buildFromNode(const TemplateNode& node, SceneObject& object, Assets& assets,
                   const std::unordered_map<std::string, ComponentFactory>& factories,
                   const ProblemReport& report);

// The JSON pointer of `key` inside the object at `path`.
std::string jsonPointer(const std::string& path, std::string_view key);

}  // namespace spin
