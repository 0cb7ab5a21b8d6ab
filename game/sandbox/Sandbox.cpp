#include "game/sandbox/Sandbox.hpp"

#include "game/sandbox/DemoScene.hpp"

namespace spin {

const SceneList& sandboxScenes() {
    static const SceneList scenes{{"demo", buildDemoScene}};
    return scenes;
}

SceneList sandboxScene(std::string_view name) {
    for (const auto& scene : sandboxScenes())
        if (scene.name == name) return {scene};
    return {};
}

}  // namespace spin
