/*
 * Hands a component's requests on to its engine, which it reaches through EngineAccess. Named
 * routines and calls go out together with the component, so a name is looked up for this owner,
 * while a handle is passed on by itself. Only the enabled check and the frame flag are settled
 * here.
 */
#include "platform/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"

namespace spin {

Runtime& Component::runtime() const { return object_->runtime(); }

// Runs when a subclass brings no onFrame of its own. The flag makes Engine::collectLive() pass
// over this component from the next frame on, so an override that also calls this version drops
// out too.
void Component::onFrame() { noFrameWork_ = true; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    EngineAccess::engine(*this).setComponentEnabled(*this, enabled);
}

bool Component::activeAndEnabled() const { return alive() && enabled_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(std::string name, Routine routine) {
    return EngineAccess::engine(*this).scheduler().start(*this, std::move(name), std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { EngineAccess::engine(*this).scheduler().stop(handle); }
void Component::stopRoutine(std::string_view name) {
    EngineAccess::engine(*this).scheduler().stop(*this, name);
}
void Component::stopAllRoutines() { EngineAccess::engine(*this).scheduler().stopAll(*this); }
bool Component::isRoutineRunning(RoutineHandle handle) const {
    return EngineAccess::engine(*this).scheduler().isRunning(handle);
}

void Component::callLater(std::string name, float seconds, std::function<void()> fn) {
    EngineAccess::engine(*this).scheduler().callLater(*this, std::move(name), seconds, std::move(fn));
}
void Component::cancelCall(std::string_view name) {
    EngineAccess::engine(*this).scheduler().cancelCall(*this, name);
}
bool Component::isCallPending(std::string_view name) const {
    return EngineAccess::engine(*this).scheduler().isCallPending(*this, name);
}

}  // namespace spin
