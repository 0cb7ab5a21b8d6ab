#include "engine/core/AnimatorSystem.hpp"

#include <algorithm>

#include "platform/Animator.hpp"

namespace spin {

void AnimatorSystem::add(Animator& animator) { animators_.emplace_back(&animator); }

void AnimatorSystem::remove(Animator& animator) {
    // Cleared in place so a removal inside step() does not shift the list under it.
    for (auto& a : animators_)
        if (a == &animator) a.reset();
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto& a) { return a != nullptr; }));
}

void AnimatorSystem::step(float gameDt, float realDt) {
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get()) a->advance(gameDt, realDt);
    std::erase_if(animators_, [](const Ref<Animator>& a) { return a == nullptr; });
}

}  // namespace spin
