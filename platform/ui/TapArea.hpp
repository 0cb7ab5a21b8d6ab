#pragma once
// A tap area: a rectangle (its object's, or the whole canvas without a rectangle transform)
// that receives a press when nothing drawn above it catches it. onTap runs on the press.
#include <functional>
#include <vector>

#include "platform/Component.hpp"

namespace spin {

class TapArea final : public Component {
public:
    std::vector<std::function<void()>> onTap;
    void tap() {
        auto callbacks = onTap;  // a callback may change the list
        for (auto& fn : callbacks)
            if (fn) fn();
    }
};

}  // namespace spin
