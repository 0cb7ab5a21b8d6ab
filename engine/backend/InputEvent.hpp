#pragma once
// Input as the back ends hand it to the engine, already in canvas units.
#include <string>
#include <string_view>
#include <utility>

#include "platform/Keys.hpp"
#include "platform/Math.hpp"

namespace spin {

struct InputEvent {
    // FocusLost: the window lost focus or was minimised; it comes with the first frame after
    // its return, since nothing steps while it is away.
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,
        Text,
        Key,
        FocusLost
    } kind = Kind::PointerDown;
    Vec2 position;       // pointer kinds: canvas position
    float wheel = 0.0f;  // Wheel: canvas units, positive scrolls content up
    std::string text;    // Text: UTF-8 typed text
    using Key = spin::Key;
    Key key = Key::None;
};

}  // namespace spin

namespace spin {

inline InputEvent::Key keyFromName(std::string_view name) {
    using K = InputEvent::Key;
    for (auto [n, k] : {std::pair{"Backspace", K::Backspace},
                        {"Delete", K::Delete},
                        {"Enter", K::Enter},
                        {"Escape", K::Escape},
                        {"Left", K::Left},
                        {"Right", K::Right},
                        {"Home", K::Home},
                        {"End", K::End},
                        {"Tab", K::Tab},
                        {"Space", K::Space},
                        {"Up", K::Up},
                        {"Down", K::Down},
                        {"PageUp", K::PageUp},
                        {"PageDown", K::PageDown},
                        {"Ctrl+Z", K::Undo},
                        {"Ctrl+Y", K::Redo},
                        {"Ctrl+Shift+Z", K::Redo}})
        if (name == n) return k;
    return K::None;
}

inline const char* keyName(InputEvent::Key key) {
    using K = InputEvent::Key;
    switch (key) {
        case K::Backspace:
            return "Backspace";
        case K::Delete:
            return "Delete";
        case K::Enter:
            return "Enter";
        case K::Escape:
            return "Escape";
        case K::Left:
            return "Left";
        case K::Right:
            return "Right";
        case K::Home:
            return "Home";
        case K::End:
            return "End";
        case K::Tab:
            return "Tab";
        case K::Space:
            return "Space";
        case K::Up:
            return "Up";
        case K::Down:
            return "Down";
        case K::PageUp:
            return "PageUp";
        case K::PageDown:
            return "PageDown";
        case K::Undo:
            return "Ctrl+Z";
        case K::Redo:
            return "Ctrl+Y";
        case K::None:
            break;
    }
    return "None";
}

}  // namespace spin
