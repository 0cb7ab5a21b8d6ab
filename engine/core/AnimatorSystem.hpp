#pragma once
// Advances every playing animator by one frame.
namespace spin {

class Engine;

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
    // Frame step 6.
    void step(float gameDt, float realDt);

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace spin
