#pragma once
// The entry scene, build index 0: the title, the terms panel on a first run, and the load of
// the menu behind a loading bar.
namespace spin {

class Scene;
class Runtime;

void buildEntryScene(Scene& scene, Runtime& runtime);

}  // namespace spin
