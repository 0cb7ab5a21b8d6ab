#include "platform/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"

namespace spin {

Runtime& Component::runtime() const { return object_->runtime(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    Engine::of(runtime()).setComponentEnabled(*this, enabled);
}

bool Component::activeAndEnabled() const { return alive() && enabled_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(std::string name, Routine routine) {
    return Engine::of(runtime()).scheduler().start(*this, std::move(name), std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { Engine::of(runtime()).scheduler().stop(handle); }
void Component::stopRoutine(std::string_view name) { Engine::of(runtime()).scheduler().stop(*this, name); }
void Component::stopAllRoutines() { Engine::of(runtime()).scheduler().stopAll(*this); }
bool Component::isRoutineRunning(RoutineHandle handle) const {
    return Engine::of(runtime()).scheduler().isRunning(handle);
}

void Component::callLater(std::string name, float seconds, std::function<void()> fn) {
    Engine::of(runtime()).scheduler().callLater(*this, std::move(name), seconds, std::move(fn));
}
void Component::cancelCall(std::string_view name) { Engine::of(runtime()).scheduler().cancelCall(*this, name); }
bool Component::isCallPending(std::string_view name) const {
    return Engine::of(runtime()).scheduler().isCallPending(*this, name);
}

}  // namespace spin
