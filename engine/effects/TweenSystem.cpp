/*
 * Moves a group's alpha in a straight line to its goal and calls the completion there. A fade that
 * is replaced, killed or finished is only marked dead and is erased at the end of step, so the
 * list does not shift while completions run game code.
 */
#include "engine/effects/TweenSystem.hpp"

#include <algorithm>
#include <exception>

#include "platform/Log.hpp"

namespace spin {

TweenHandle TweenSystem::fade(Group& group, float to, float seconds, std::function<void()> onComplete,
                              bool realTime) {
    // A group has one live fade: the older one ends without its completion, and the new one sets
    // out from the alpha reached so far.
    for (auto& f : fades_)
        if (f.group == &group) f.dead = true;
    const uint64_t id = nextId_++;
    fades_.push_back({id, Ref<Group>(&group), group.alpha, to, std::max(0.0f, seconds), 0.0f, realTime,
                      std::move(onComplete)});
    return {id};
}

void TweenSystem::kill(TweenHandle handle) {
    for (auto& f : fades_)
        if (f.id == handle.id) f.dead = true;
}

bool TweenSystem::isRunning(TweenHandle handle) const {
    return std::any_of(fades_.begin(), fades_.end(),
                       [&](const Fade& f) { return f.id == handle.id && !f.dead; });
}

void TweenSystem::step(float gameDt, float realDt) {
    const size_t n = fades_.size();  // fades started by a completion wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Fade& f = fades_[i];
        if (f.dead) continue;
        Group* g = f.group.get();
        if (!g) {
            f.dead = true;
            continue;
        }
        f.elapsed += f.realTime ? realDt : gameDt;
        const float t = f.seconds > 0.0f ? std::min(1.0f, f.elapsed / f.seconds) : 1.0f;
        g->alpha = f.from + (f.to - f.from) * t;
        if (t < 1.0f) continue;
        f.dead = true;
        // Moved out before it runs: the completion may start a fade and reallocate fades_. For the
        // same reason `f` must not be used after the call.
        if (auto done = std::move(fades_[i].onComplete)) {
            try {
                done();
            } catch (const std::exception& e) {
                log_.error(std::string("fade completion failed: ") + e.what());
            }
        }
    }
    std::erase_if(fades_, [](const Fade& f) { return f.dead; });
}

}  // namespace spin
