#pragma once
// Shows what another object shows: its image's sprite and its label's text, copied every
// frame. The tutorial's dummy elements stand over the real ones above the dimming, and must
// not drift from them (a goal count, the ability button's face).
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class Mirror final : public Component {
public:
    explicit Mirror(SceneObject* source = nullptr) : source_(source) {}

protected:
    void onEnable() override { copy(); }
    void onFrame() override { copy(); }

private:
    void copy();
    Ref<SceneObject> source_;
};

}  // namespace spin
