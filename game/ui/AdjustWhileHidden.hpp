#pragma once
// A dialog that loses a part keeps no gap for it: while `part` is hidden, this object's
// rectangle is `grow` larger (negative: smaller, about its pivot) and `shift` further along,
// and both come back when the part shows again. The failed panel's card closes up when the
// tutorial hides its retry offer; the completion panel's buttons centre when the last stage
// has no next one. With several parts the adjustment holds while every one of them is
// hidden: a stage hint moves up into the room that neither badge nor indicator needs.
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class AdjustWhileHidden final : public Component {
public:
    AdjustWhileHidden(SceneObject* part = nullptr, Vec2 grow = {}, Vec2 shift = {})
        : AdjustWhileHidden(std::vector<SceneObject*>{part}, grow, shift) {}
    AdjustWhileHidden(const std::vector<SceneObject*>& parts, Vec2 grow = {}, Vec2 shift = {});

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
    std::vector<Ref<SceneObject>> parts_;
    Vec2 grow_, shift_;
    bool adjusted_ = false;
};

}  // namespace spin
