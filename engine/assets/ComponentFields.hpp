#pragma once
// What template files' references to other objects of the same copy need of the engine: the
// look-up by path, once the whole copy is built (Fields::reference).
#include <functional>
#include <string>

namespace spin {

class SceneObject;

namespace fields {

// Looks `path` up from `object` once the copy is built and hands the object found to `set`;
// `who` names the component ("\"Ok\" Button") and `what` what the field wants, for the log.
void reference(SceneObject& object, const std::string& key, const std::string& path, const std::string& who,
               const char* what, std::function<bool(SceneObject&)> set);

// The object at a path from `from` (Fields::reference); nullptr when there is none.
SceneObject* findByPath(SceneObject& from, const std::string& path);

}  // namespace fields
}  // namespace spin
