#pragma once
// Advances every enabled animator by one frame, in the order they were enabled.
#include <vector>

#include "platform/Ref.hpp"

namespace spin {

class Animator;
class Engine;

class AnimatorSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
    // Frame step 6. Animators enabled during the step wait for the next frame.
    void step(float gameDt, float realDt);

    void add(Animator& animator);
    void remove(Animator& animator);
    size_t count() const;  // enabled animators

private:
    [[maybe_unused]] Engine& engine_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace spin
