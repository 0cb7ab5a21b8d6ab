#pragma once
// Two panels behind one toggle: Menu shows exactly while the toggle on this object is on,
// Panel exactly while it is off.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class SwitchPanels final : public Component {
public:
    Ref<SceneObject> Menu;
    Ref<SceneObject> Panel;

    void OnToggleClick(bool isActive);

protected:
    // Listens to the toggle's changes; a toggle added after this component is not heard.
    void onCreate() override;
};

}  // namespace spin
