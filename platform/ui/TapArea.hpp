#pragma once
// A tap area: a rectangle (its object's, or the whole canvas without a rectangle transform)
// that receives a press when nothing drawn above it catches it. onTap runs on the press.
// onPointer follows the pointer that pressed it, in canvas units, until it is released:
// the press (after onTap), every move, and the release, wherever they are. A press that is
// lost (the window went away while held) ends with Cancel at the last place it was seen.
#include <functional>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"

namespace spin {

class TapArea final : public Component {
public:
    enum class Pointer { Press, Move, Release, Cancel };
    std::vector<std::function<void()>> onTap;
    std::function<void(Pointer phase, Vec2 canvasPosition)> onPointer;
    void tap() {
        auto callbacks = onTap;  // a callback may change the list
        for (auto& fn : callbacks)
            if (fn) fn();
    }
};

}  // namespace spin
