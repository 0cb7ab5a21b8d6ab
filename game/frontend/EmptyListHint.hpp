#pragma once
// Shows `hint` while `list` has no rows and `loading` is not shown: a list that is empty for
// good says so instead of showing nothing (the leaderboard before its first answer, or with
// no server to ask).
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class EmptyListHint final : public Component {
public:
    Ref<SceneObject> list;
    Ref<SceneObject> loading;
    Ref<SceneObject> hint;

protected:
    void onEnable() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
};

}  // namespace spin
