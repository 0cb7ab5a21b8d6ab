#pragma once
// Template files: JSON object trees decoded into definition structs, and the factory that
// builds scene objects from them.
//
//   { "name": "Stage1", "tag": "Maze", "active": true,
//     "position": [0, 0], "rotation": 0, "scale": [1, 1],
//     "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 10 } ],
//     "children": [ ... ] }
//
// Every key but "name" may be left out. Unknown component types are logged and skipped.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Fields.hpp"
#include "platform/Math.hpp"

namespace spin {

class Log;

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
};

// nullptr with a reason on broken JSON or a wrong shape.
std::unique_ptr<TemplateNode> parseTemplateNode(const std::string& json, std::string* error);

// Fills `object` (already created) from the node, children included.
void buildFromNode(const TemplateNode& node, SceneObject& object,
                   const std::unordered_map<std::string, ComponentFactory>& factories, Log& log,
                   const std::string& origin);

}  // namespace spin
