#pragma once
// A dialog that loses a part keeps no gap for it: while `part` is hidden, this object's
// rectangle is `grow` larger (negative: smaller, about its pivot) and `shift` further along,
// and both come back when the part shows again. The failed panel's card closes up when the
// tutorial hides its retry offer; the completion panel's buttons centre when the last stage
// has no next one.
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class AdjustWhileHidden final : public Component {
public:
    AdjustWhileHidden(SceneObject* part = nullptr, Vec2 grow = {}, Vec2 shift = {})
        : part_(part), grow_(grow), shift_(shift) {}

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
    Ref<SceneObject> part_;
    Vec2 grow_, shift_;
    bool adjusted_ = false;
};

}  // namespace spin
