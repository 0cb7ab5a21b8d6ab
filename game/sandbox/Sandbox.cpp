/*
 * Lists the sandbox scenes, each a name with its build function, and picks one out by exact name
 * as a list of its own.
 */
#include "game/sandbox/Sandbox.hpp"

#include "game/sandbox/DemoScene.hpp"
#include "game/sandbox/PartsScene.hpp"
#include "game/sandbox/TextScene.hpp"

namespace spin {

const SceneList& sandboxScenes() {
    static const SceneList scenes{
        {"demo", buildDemoScene}, {"parts", buildPartsScene}, {"text", buildTextScene}};
    return scenes;
}

SceneList sandboxScene(std::string_view name) {
    for (const auto& scene : sandboxScenes())
        if (scene.name == name) return {scene};
    return {};
}

}  // namespace spin
