#pragma once
// The physics world behind bodies and colliders.
namespace spin {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();

    // Frame step 7: one step of `dt` game seconds (nothing at 0), then contact delivery.
    void step(float dt);

private:
    Engine& engine_;
};

}  // namespace spin
