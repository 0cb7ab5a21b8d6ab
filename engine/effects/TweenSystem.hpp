/*
 * Holds the running alpha fades of groups, each known to callers by the id in its handle, and
 * moves them on once a frame.
 */
#pragma once
#include <vector>

#include "platform/Ref.hpp"
#include "platform/Tweens.hpp"
#include "platform/ui/Group.hpp"

namespace spin {

class Log;

class TweenSystem final : public Tweens {
public:
    explicit TweenSystem(Log& log) : log_(log) {}
    TweenHandle fade(Group& group, float to, float seconds, std::function<void()> onComplete = {},
                     bool realTime = false) override;
    void kill(TweenHandle handle) override;
    bool isRunning(TweenHandle handle) const override;

    // Frame step 6.
    void step(float gameDt, float realDt);

private:
    struct Fade {
        uint64_t id;
        // Does not keep the group's fade going once the group is gone: step finds the reference
        // null and drops the entry.
        Ref<Group> group;
        float from, to, seconds, elapsed = 0.0f;
        bool realTime;
        std::function<void()> onComplete;
        bool dead = false;
    };
    Log& log_;
    uint64_t nextId_ = 1;
    std::vector<Fade> fades_;
};

}  // namespace spin
