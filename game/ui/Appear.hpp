#pragma once
// Panels and pop-ups come in with a short animation instead of a cut: the panel fades in
// while its card grows from a little smaller with a soft overshoot. The animations follow
// real time, because most panels open on a paused game.
#include <string>

#include "platform/Component.hpp"

namespace spin {

class SceneObject;

// Plays a state of the animator on its object each time the object is shown.
class PlayOnShow final : public Component {
public:
    explicit PlayOnShow(std::string state = "Appear") : state_(std::move(state)) {}

protected:
    void onEnable() override;

private:
    std::string state_;
};

namespace ui {

// The fade of `panel` (which gets a Group when it has none) and the pop of `card` (one of
// its descendants, or null for a fade only), played each time the panel is shown.
void addAppear(SceneObject& panel, SceneObject* card);
// A pop for a single element (a star, a badge) that starts `delay` seconds after it is shown.
void addPop(SceneObject& element, float delay = 0.0f);
// Turns the element round and round, clockwise, one turn in `secondsPerTurn` of real time
// (a waiting spinner).
void addSpin(SceneObject& element, float secondsPerTurn);

}  // namespace ui
}  // namespace spin
