#pragma once
// A template: a recipe for an object tree that can be instantiated any number of times.
// Templates are written in code (a build function) or loaded from data files by path
// (Assets::loadTemplate); both are the same thing to the caller.
#include <functional>
#include <memory>
#include <string>

namespace spin {

class SceneObject;

struct Template {
    std::string name;
    // Fills `root`, which the engine has already created under the requested parent.
    std::function<void(SceneObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace spin
