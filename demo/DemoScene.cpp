/*
 * Builds a scene of one object whose component turns it every frame.
 */
#include "demo/DemoScene.hpp"

#include "platform/SceneObject.hpp"

namespace spin {

namespace {
class Spinner final : public Component {
public:
    float speed = 45.0f;

protected:
    // Scaling by frame time keeps the rate steady: 45 over 0.5 seconds turns it 22.5.
    void onFrame() override { object().rotate(speed * runtime().time().deltaTime()); }
};
}  // namespace

void buildDemoScene(Scene&, Runtime& runtime) {
    SceneObject* ring = runtime.create("Ring");
    ring->add<Spinner>();
}

}  // namespace spin
