/*
 * Runs the work that components put off: each tick handles delayed calls, then routines, then
 * delayed destructions. Both calls and routines run game code, which may start, stop or cancel
 * other work, so entries are only marked while it runs and are swept out once their loop is over.
 * An entry remembers the frame it was made in and is passed over for the rest of that frame.
 */
#include "engine/core/Scheduler.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/EngineAccess.hpp"
#include "platform/Log.hpp"

namespace spin {

// An empty handle comes back when nothing was started. A routine that ends within its first step
// still gets a handle, but isRunning already answers false for it.
RoutineHandle Scheduler::start(Component& owner, std::string name, Routine routine) {
    if (!routine.valid()) return {};
    if (EngineAccess::silenced(owner)) return {};  // it is going: nothing more runs for it
    if (!owner.alive() || !owner.object().activeInHierarchy()) {
        log_.warn("routine \"" + name + "\" not started: its object \"" + owner.object().name() +
                  "\" is inactive");
        return {};
    }
    const uint64_t id = nextId_++;
    routines_.push_back({id, std::move(name), &owner, Ref<Component>(&owner), std::move(routine), frame_});
    // The first step runs at once, up to the routine's first wait.
    resume(routines_.back());
    return {id};
}

void Scheduler::resume(RoutineEntry& e) {
    // Resuming may start other routines, which may reallocate routines_: work on a moved-out
    // routine and put it back by id afterwards.
    Routine r = std::move(e.routine);
    const uint64_t id = e.id;
    const std::string name = e.name;
    bool failed = false;
    try {
        r.resume();
    } catch (const std::exception& ex) {
        log_.error("routine \"" + name + "\" failed: " + ex.what());
        failed = true;
    } catch (...) {
        log_.error("routine \"" + name + "\" failed");
        failed = true;
    }
    // `e` may dangle by now, hence the search by id. A routine that was stopped during its own
    // step is put back as well and stays stopped.
    for (auto& entry : routines_)
        if (entry.id == id) {
            entry.routine = std::move(r);
            if (failed || entry.routine.done()) entry.stopped = true;
            return;
        }
}

void Scheduler::stop(RoutineHandle handle) {
    for (auto& e : routines_)
        if (e.id == handle.id) e.stopped = true;
}

// Names need not be unique: each routine of this owner with that name is stopped.
void Scheduler::stop(const Component& owner, std::string_view name) {
    for (auto& e : routines_)
        if (e.owner == &owner && e.name == name) e.stopped = true;
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner) e.stopped = true;
}

bool Scheduler::isRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineEntry& e) { return e.id == handle.id && !e.stopped; });
}

// With a delay of 0 the call runs in the next frame's tick, not inside this function.
void Scheduler::callLater(Component& owner, std::string name, double seconds, std::function<void()> fn) {
    calls_.push_back({std::move(name), &owner, Ref<Component>(&owner), seconds, std::move(fn), frame_});
}

void Scheduler::cancelCall(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner == &owner && c.name == name) c.cancelled = true;
}

void Scheduler::cancelCalls(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

bool Scheduler::isCallPending(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const CallEntry& c) {
        return c.owner == &owner && c.name == name && !c.cancelled && c.ownerRef;
    });
}

// Requests are not merged: two for one object that fall due in the same tick report it twice.
void Scheduler::destroyLater(SceneObject& object, double seconds) {
    destroys_.push_back({&object, seconds, frame_});
}

size_t Scheduler::routineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.stopped; }));
}

void Scheduler::tick(double gameDt, double realDt, std::vector<SceneObject*>& dueDestroys) {
    // Delayed calls: those added while calling wait for the next frame.
    const size_t callCount = calls_.size();
    // Walked by index up to the old size, because a call may append to calls_ and reallocate it.
    for (size_t i = 0; i < callCount; ++i) {
        if (calls_[i].cancelled) continue;
        if (!calls_[i].ownerRef) {
            calls_[i].cancelled = true;
            continue;
        }
        // A silenced owner's call is kept with its remaining time unchanged.
        if (calls_[i].born == frame_ || EngineAccess::silenced(*calls_[i].ownerRef)) continue;
        calls_[i].remaining -= gameDt;
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1.4e-16,
        // which has to count as due.
        if (calls_[i].remaining > 1e-9) continue;
        // Marked before it runs, so that inside fn isCallPending no longer finds this call.
        calls_[i].cancelled = true;
        auto fn = std::move(calls_[i].fn);  // calls_ may grow inside fn
        try {
            fn();
        } catch (const std::exception& ex) {
            log_.error("delayed call \"" + calls_[i].name + "\" failed: " + ex.what());
        }
    }
    std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled; });

    // Routines: those started while ticking ran their first step already.
    std::vector<uint64_t> due;
    // Waits are advanced first and the due routines noted by id; resuming them inside this loop
    // could reallocate routines_ under it.
    for (auto& e : routines_) {
        if (e.stopped) continue;
        // An inactive object ends its routines for good, whereas its delayed calls go on counting
        // down.
        if (!e.ownerRef || !e.ownerRef->object().activeInHierarchy()) {
            e.stopped = true;
            continue;
        }
        if (e.born == frame_ || EngineAccess::silenced(*e.ownerRef)) continue;
        if (e.routine.tick(gameDt, realDt)) due.push_back(e.id);
    }
    for (uint64_t id : due) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& e) { return e.id == id; });
        // An earlier routine may have doomed this one's object meanwhile.
        if (it == routines_.end() || it->stopped || !it->ownerRef) continue;
        // Silenced is asked again here, since a routine resumed just before may have changed the
        // answer.
        if (!EngineAccess::silenced(*it->ownerRef)) resume(*it);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped; });

    for (auto& d : destroys_) {
        if (!d.object) {
            d.remaining = -1;
            continue;
        }
        if (d.born == frame_) continue;
        d.remaining -= gameDt;
        // The object is only reported; destroying it is left to the caller, so the references in
        // destroys_ hold throughout this loop.
        if (d.remaining <= 1e-9) dueDestroys.push_back(d.object.get());
    }
    // The same test as in the loop, so an object reported as due leaves the list in the same tick.
    std::erase_if(destroys_, [this](const DestroyEntry& d) {
        return !d.object || (d.born != frame_ && d.remaining <= 1e-9);
    });
}

}  // namespace spin
