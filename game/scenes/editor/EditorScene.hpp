#pragma once
// The stage editor scene, "Editor" (EditorScene.cpp draws its layout).
namespace spin {

class Scene;
class Runtime;

void buildEditorScene(Scene& scene, Runtime& runtime);

}  // namespace spin
