#pragma once
// A toggle: a click flips it. `graphic` (a check mark, say) is active exactly while on.
#include <functional>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class Toggle final : public Component {
public:
    bool interactable = true;
    Ref<SceneObject> graphic;
    std::vector<std::function<void(bool)>> onValueChanged;

    bool isOn() const { return isOn_; }
    // Calls onValueChanged when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    static void fields(auto& t) {
        t.field("interactable", &Toggle::interactable);
        t.field("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
        t.reference("graphic", &Toggle::graphic, "object");
    }

protected:
    // The graphic is often assigned after the toggle is added: settle it again before the
    // first frame.
    void onEnable() override { showGraphic(); }
    void onFirstFrame() override { showGraphic(); }

private:
    void showGraphic();
    bool isOn_ = false;
};

}  // namespace spin
