#include "engine/ui/UiSystem.hpp"

#include "engine/core/Engine.hpp"

namespace spin {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;
void UiSystem::handleInput(const std::vector<InputEvent>&) {}
void UiSystem::layout() {}
bool UiSystem::click(std::string_view, std::string* error) {
    if (error) *error = "no buttons yet";
    return false;
}
bool UiSystem::tap(std::string* error) {
    if (error) *error = "no tap area yet";
    return false;
}

}  // namespace spin
