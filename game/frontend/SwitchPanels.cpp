/*
 * Forwards a toggle's value changes to two objects, activating one and deactivating the other.
 */
#include "game/frontend/SwitchPanels.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin {

void SwitchPanels::onCreate() {
    Toggle* toggle = object().get<Toggle>();
    if (!toggle) return;
    // The listener holds a Ref instead of a bare this, so a change after the component is gone
    // does nothing.
    toggle->onValueChanged.push_back([self = Ref<SwitchPanels>(this)](bool on) {
        if (SwitchPanels* s = self.get()) s->OnToggleClick(on);
    });
}

void SwitchPanels::OnToggleClick(bool isActive) {
    if (SceneObject* m = Menu.get()) m->setActive(isActive);
    if (SceneObject* p = Panel.get()) p->setActive(!isActive);
}

}  // namespace spin
