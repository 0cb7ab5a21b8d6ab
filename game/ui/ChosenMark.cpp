/*
 * Adds the frame under a fixed child name and later finds it by that name, so callers need not
 * keep a pointer to it.
 */
#include "game/ui/ChosenMark.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

namespace spin::ui {

void addChosenMark(UiBuilder& ui, SceneObject& parent, At at) {
    Image* mark = ui.image(std::string(kChosenMark), &parent, at, "LeaderboardOwnMark");
    mark->preserveAspect = false;
    mark->object().setActive(false);
}

void showChosenMark(SceneObject& object, bool chosen) {
    if (SceneObject* mark = object.findChild(kChosenMark)) mark->setActive(chosen);
}

}  // namespace spin::ui
