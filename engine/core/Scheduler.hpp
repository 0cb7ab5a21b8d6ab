#pragma once
// Routines, delayed calls and delayed destructions. Each belongs to a component or object
// and is dropped when its owner goes; nothing here outlives what it was started for.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

class Log;

class Scheduler {
public:
    explicit Scheduler(Log& log) : log_(log) {}

    RoutineHandle start(Component& owner, std::string name, Routine routine);
    void stop(RoutineHandle handle);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    bool isRunning(RoutineHandle handle) const;

    void callLater(Component& owner, std::string name, double seconds, std::function<void()> fn);
    void cancelCall(const Component& owner, std::string_view name);
    void cancelCalls(const Component& owner);
    bool isCallPending(const Component& owner, std::string_view name) const;

    void destroyLater(SceneObject& object, double seconds);

    // Work started during frame N starts counting at frame N + 1, whichever step of the
    // frame started it.
    void beginFrame(int64_t frame) { frame_ = frame; }

    // One frame: delayed calls that are due, then routines that are due. Returns the
    // objects whose delayed destruction fell due.
    void tick(double gameDt, double realDt, std::vector<SceneObject*>& dueDestroys);

    size_t routineCount() const;

private:
    struct RoutineEntry {
        uint64_t id;
        std::string name;
        const Component* owner;
        Ref<Component> ownerRef;
        Routine routine;
        int64_t born = 0;
        bool stopped = false;
    };
    struct CallEntry {
        std::string name;
        const Component* owner;
        Ref<Component> ownerRef;
        double remaining;
        std::function<void()> fn;
        int64_t born = 0;
        bool cancelled = false;
    };
    struct DestroyEntry {
        Ref<SceneObject> object;
        double remaining;
        int64_t born = 0;
    };

    void resume(RoutineEntry& e);

    Log& log_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<CallEntry> calls_;
    std::vector<DestroyEntry> destroys_;
};

}  // namespace spin
