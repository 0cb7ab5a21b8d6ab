#pragma once
// JSON views of the running game for tools, tests and bug reports.
#include <string>

namespace spin {

class Engine;
class Preferences;

// Every preference as one JSON object, key to value (numbers as numbers, texts as texts).
std::string dumpPreferences(const Preferences& prefs);
// The loaded scenes' object trees: name, tag, active, the text of any text label, children.
std::string dumpScenes(Engine& engine);

}  // namespace spin
