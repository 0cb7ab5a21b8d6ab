#pragma once
// Value tweens. A tween belongs to the object it animates and ends with it.
#include <cstdint>
#include <functional>

namespace spin {

class Group;

struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Tweens {
public:
    virtual ~Tweens() = default;
    // Animates the group's alpha to `to` over `seconds` of game time (real time with
    // realTime), then calls onComplete. A new fade of the same group replaces the old one,
    // whose onComplete is not called.
    virtual TweenHandle fade(Group& group, float to, float seconds, std::function<void()> onComplete = {},
                             bool realTime = false) = 0;
    virtual void kill(TweenHandle handle) = 0;
    virtual bool isRunning(TweenHandle handle) const = 0;
};

}  // namespace spin
