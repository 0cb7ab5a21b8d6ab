#pragma once
// A group: multiplies the alpha of everything below it and can make its subtree
// non-interactive. Fade tweens (Tweens::fade) animate `alpha`.
#include "platform/Component.hpp"

namespace spin {

class Group final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;  // false: buttons below ignore presses
    bool blocksTaps = true;    // false: presses pass through to what lies behind

    static void fields(auto& t) {
        t.field("alpha", &Group::alpha).within(0, 1);
        t.field("interactable", &Group::interactable);
        t.field("blocksTaps", &Group::blocksTaps);
    }
};

}  // namespace spin
