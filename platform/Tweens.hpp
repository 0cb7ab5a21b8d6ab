#pragma once
// Value tweens. A tween belongs to the object it animates and ends with it.
//
// A group has one fade at a time. A new fade of a group replaces the one running on it and
// starts from wherever the alpha stands; the replaced fade's onComplete is never called.
// So two commands in quick succession leave the group as the last one says:
//
//   fade to 0, then show the requirements   |  the first completion never runs: the
//   fade to 1, then hide the overlay         |  requirements stay hidden, alpha ends at 1,
//   (the second within the first's 0.5 s)    |  the overlay is hidden when the second ends
//
// A fade that ends before the next one starts has called its onComplete already. kill()
// and the end of the group's object drop onComplete too. Fades advance in frame step 6;
// one started inside an onComplete starts counting at the next frame.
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
    // realTime), then calls onComplete (see above for a second fade of the same group).
    virtual TweenHandle fade(Group& group, float to, float seconds, std::function<void()> onComplete = {},
                             bool realTime = false) = 0;
    virtual void kill(TweenHandle handle) = 0;
    virtual bool isRunning(TweenHandle handle) const = 0;
};

}  // namespace spin
