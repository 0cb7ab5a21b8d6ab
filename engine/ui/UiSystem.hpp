#pragma once
// The UI's engine side: lays out rectangle transforms, routes pointer and keyboard input to
// the widgets, and answers the automation's clicks and taps.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/InputEvent.hpp"

namespace spin {

class Engine;

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();

    // Frame step 2: routes this frame's input.
    void handleInput(const std::vector<InputEvent>& events);
    // Frame step 8, and Runtime::updateLayoutNow.
    void layout();

    // Activates the active, interactable button whose command name is `command` in the
    // loaded scenes; false with a reason when there is none.
    bool click(std::string_view command, std::string* error);
    // Activates the active scene's tap area once; false when there is none.
    bool tap(std::string* error);

private:
    Engine& engine_;
};

}  // namespace spin
