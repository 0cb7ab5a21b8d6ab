// The templates the controller copies, the sprites it swaps, and the containers of the
// effects that live in the world.
//
// Every template is a file under assets/Templates: the ball, the move icon, the effects and
// their blinking and invincibility visuals. Effects remove themselves through AutoDestroy
// and carry no colliders, so they touch nothing; the rising burst has a body without
// shapes, whose velocity the controller sets. The invincibility command scales its copies
// by 67.656 (normal mode) and 50 (time mode), the sizes those visuals were first drawn for;
// each visual's first child undoes that in its own scale.
#include <string>

#include "game/gameplay/Controller.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin::play {

namespace {

Template fromFile(Runtime& rt, std::string_view path) {
    if (const Template* t = rt.assets().loadTemplate(path)) return *t;
    rt.log().error(std::string("play scene: the template ") + std::string(path) +
                   " is missing; nothing will be copied");
    return {};
}

}  // namespace

void setTemplates(Runtime& rt, SceneObject& world, SceneObject& launcher, Controller& c) {
    c.Ball = fromFile(rt, "Templates/Ball");
    c.ballSpriteTemplate = fromFile(rt, "Templates/MoveIcon");
    c.circleParticleEffect = fromFile(rt, "Templates/CircleParticleEffect");
    c.ballBreakEffect = fromFile(rt, "Templates/BallBreakEffect");
    c.yellowGlow = fromFile(rt, "Templates/YellowGlow");
    c.ballRemovedEffectParticle = fromFile(rt, "Templates/SegmentRemovedEffect");
    c.blinkingOrangeGemTemplate = fromFile(rt, "Templates/BlinkingOrangeGem");
    c.blinkingOrangePointTemplate = fromFile(rt, "Templates/BlinkingOrangePoint");
    // Normal mode: a shield around the launcher; time mode: the clock freezes in its place.
    c.invincibilityTemplate = fromFile(rt, "Templates/InvincibilityVisual");
    c.clockEffectParticle = fromFile(rt, "Templates/ClockEffect");

    c.circleEffectParent = rt.create("CircleEffectParent", &world);
    c.invincibilityParent = rt.create("InvincibilityParent", &launcher);

    Assets& a = rt.assets();
    c.OrangeGem = a.sprite("OrangeGem");
    c.OrangeGlowGem = a.sprite("OrangeGlowGem");
    c.OrangePoint = a.sprite("OrangePoint");
    c.orangeGlowPoint = a.sprite("orangeGlowPoint");
}

}  // namespace spin::play
