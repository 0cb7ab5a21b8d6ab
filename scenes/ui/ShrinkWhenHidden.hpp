#pragma once
// A dialog that loses a part keeps no empty space for it: while `part` is hidden, the
// rectangle of this object is `height` shorter (about its pivot), and grows back when the
// part shows again. The failed panel's card uses it for the retry offer, which the tutorial
// hides.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class ShrinkWhenHidden final : public Component {
public:
    ShrinkWhenHidden(SceneObject* part = nullptr, float height = 0.0f) : part_(part), height_(height) {}

protected:
    void onFrame() override;

private:
    Ref<SceneObject> part_;
    float height_;
    bool shrunk_ = false;
};

}  // namespace spin
