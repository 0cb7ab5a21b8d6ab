#pragma once
// JSON views of the running game for tools, tests and bug reports.
#include <string>

namespace spin {

class Engine;
class Preferences;

// Every preference as one JSON object, key to value (numbers as numbers, texts as texts).
std::string dumpPreferences(const Preferences& prefs);
// The loaded scenes' object trees: name, tag, active, the text of any text label, the fields
// of the components whose field table is dumped (platform/FieldTable.hpp), children.
std::string dumpScenes(Engine& engine);
// Only the dumped components, grouped by type in tree order, each with its object's
// path and whether it is active: what a script needs to read a level's outcome.
//   { "Controller": [ { "object": "Root/Launcher", "active": true, "moves": 3, ... } ], ... }
std::string dumpState(Engine& engine);

}  // namespace spin
