#pragma once
// A button: clicks when a press that began on it is released on it.
//
// A click sends `command` to the scene's dispatcher (when both are set), then calls the
// onClick callbacks in order. The button tints the Image on its object (or `target`): the
// pressed tint while held with the pointer over it, the disabled tint while it or a group
// above it is not interactable.
//
// Callbacks run inside the frame's input step: they may do anything a component may do in
// onFrame (see Component.hpp).
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Image;

class Button final : public Component {
public:
    bool interactable = true;
    std::string command;
    std::vector<std::function<void()>> onClick;
    Ref<Image> target;  // empty: the Image on this object
    Color normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    static void fields(auto& t) {
        t.field("command", &Button::command).count(0, 200, "characters");
        t.field("interactable", &Button::interactable);
        t.field("normalTint", &Button::normalTint);
        t.field("pressedTint", &Button::pressedTint);
        t.field("disabledTint", &Button::disabledTint);
        t.reference("target", &Button::target, "Image");
    }

    // Clicks now, as a release would; ignores `interactable` (the caller decides).
    void click();
    // Held with the pointer over it.
    bool pressed() const { return pressed_; }

private:
    friend class UiSystem;
    bool pressed_ = false;
};

}  // namespace spin
