#pragma once
// One entry of the country list: its picture, its button and, as its first child, a label.
// The entries stand in the order of FlagSelection::flagIcons, so an entry shows the flag
// whose index is its own among its siblings; a tap makes that country the player's.
#include "platform/Component.hpp"

namespace spin {

class OnFlagClick final : public Component {
protected:
    void onFirstFrame() override;

private:
    void OnClick();
};

}  // namespace spin
