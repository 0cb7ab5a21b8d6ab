/*
 * Gives objects an Animator with a single state built from key lists. For panels, cards and pops
 * the state is called Appear, and a PlayOnShow on the same object starts it whenever that object
 * is enabled. The spin is instead its animator's entry state and loops.
 */
#include "game/ui/Appear.hpp"

#include "platform/Animator.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"

namespace spin {

void PlayOnShow::onEnable() {
    if (Animator* a = object().get<Animator>()) a->play(state_);
}

namespace ui {

namespace {

constexpr float kFadeSeconds = 0.18f;

AnimTrack track(AnimProperty property, std::vector<AnimKey> keys) { return {property, std::move(keys)}; }

constexpr float kPopSeconds = 0.28f;

// Grows from `from` to a slight overshoot and settles, starting after `delay`.
std::vector<AnimKey> popKeys(float from, float delay) {
    // With a delay of 0.5 the growth runs from 0.5 s to 0.78 s; callers take the last key's time
    // as the state's length.
    return {{delay, from, Ease::OutBack}, {delay + kPopSeconds, 1.0f}};
}

void animate(SceneObject& o, AnimState state) {
    auto* animator = o.add<Animator>();
    animator->realTime = true;
    animator->addState(std::move(state));
    o.add<PlayOnShow>("Appear");
}

}  // namespace

void addAppear(SceneObject& panel, SceneObject* card) {
    if (!panel.get<Group>()) panel.add<Group>();
    animate(panel, {"Appear",
                    kFadeSeconds,
                    false,
                    {track(AnimProperty::Alpha, {{0.0f, 0.0f, Ease::Out}, {kFadeSeconds, 1.0f}})}});
    if (card) {
        auto keys = popKeys(0.85f, 0.0f);
        animate(*card, {"Appear",
                        keys.back().time,
                        false,
                        {track(AnimProperty::ScaleX, keys), track(AnimProperty::ScaleY, keys)}});
    }
}

void addPop(SceneObject& element, float delay) {
    auto keys = popKeys(0.0f, delay);
    // Holds the element at scale 0 from the moment it is shown until the delay is over; popKeys
    // has no key before the delay.
    keys.insert(keys.begin(), {0.0f, 0.0f, Ease::Step});
    animate(element, {"Appear",
                      keys.back().time,
                      false,
                      {track(AnimProperty::ScaleX, keys), track(AnimProperty::ScaleY, keys)}});
}

void addSpin(SceneObject& element, float secondsPerTurn) {
    auto* animator = element.add<Animator>();
    animator->realTime = true;
    // A full turn ends at the angle it began with, so the loop shows no jump.
    animator->addState({"Spin",
                        secondsPerTurn,
                        true,
                        {track(AnimProperty::Rotation, {{0.0f, 0.0f}, {secondsPerTurn, -360.0f}})}});
    animator->entryState = "Spin";
}

}  // namespace ui
}  // namespace spin
