// The templates the controller copies (the ball, the move icon, the effects, the blinking
// overlays, the invincibility visuals), the sprites it swaps, and the containers of the
// effects that live in the world.
//
// The ball and the effects that only emit particles are template files (assets/Templates);
// the ones that animate are built here. Effects remove themselves through AutoDestroy and
// carry no colliders, so they touch nothing; the rising burst has a body without shapes,
// whose velocity the controller sets.
#include <string>

#include "gameplay/Controller.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/play/PlayParts.hpp"

namespace spin::play {

namespace {

// The invincibility command sets these scales on its copies (the sizes the visuals were
// first drawn for); each visual undoes it in its own first child.
constexpr float kInvincibilityScale = 67.656f;
constexpr float kClockEffectScale = 50.0f;

SceneObject* sprite(SceneObject& parent, std::string name, Sprite s, Vec2 at = {}, float scale = 1.0f) {
    SceneObject* o = parent.runtime().create(std::move(name), &parent);
    o->add<Image>()->sprite = s;
    o->setLocalPosition(at);
    o->setLocalScale({scale, scale});
    return o;
}

// An animation that plays once from the object's first frame, in game time.
void animateOnce(SceneObject& o, float duration, std::vector<AnimTrack> tracks, bool loop = false) {
    auto* a = o.add<Animator>();
    a->addState({"Play", duration, loop, std::move(tracks)});
    a->entryState = "Play";
}

// A slow shimmer of sparks around a visual, in its own frame (so it turns and scales with it).
void sparks(SceneObject& o, Sprite sparkle, float reach, Color tint) {
    auto* e = o.add<ParticleEmitter>();
    e->rate = 6.0f;
    e->lifetime = {0.6f, 1.1f};
    e->speed = {5.0f, 25.0f};
    e->radius = reach;
    e->startSize = 40.0f;
    e->endSize = 4.0f;
    e->startColor = tint;
    e->endColor = tint.withAlpha(0.0f);
    e->sprite = sparkle;
    e->space = ParticleSpace::Local;
}

Template fromFile(Runtime& rt, std::string_view path) {
    if (const Template* t = rt.assets().loadTemplate(path)) return *t;
    rt.log().error(std::string("play scene: the template ") + std::string(path) + " is missing; nothing will be copied");
    return {};
}

}  // namespace

void setTemplates(Runtime& rt, SceneObject& world, SceneObject& launcher, Controller& c) {
    Assets& a = rt.assets();
    c.Ball = fromFile(rt, "Templates/Ball");

    const Sprite moveIcon = a.sprite("MoveIcon");
    c.ballSpriteTemplate = {"MoveIcon", [moveIcon](SceneObject& root) {
        root.add<RectTransform>()->setFixed({0.0f, 1.0f}, {}, {56, 56});
        root.add<Image>()->sprite = moveIcon;
        root.get<Image>()->blocksTaps = false;
    }};

    // The effects that only emit: template files.
    c.circleParticleEffect = fromFile(rt, "Templates/CircleParticleEffect");
    c.ballBreakEffect = fromFile(rt, "Templates/BallBreakEffect");
    c.yellowGlow = fromFile(rt, "Templates/YellowGlow");
    c.ballRemovedEffectParticle = fromFile(rt, "Templates/SegmentRemovedEffect");
    c.circleEffectParent = rt.create("CircleEffectParent", &world);

    // The lit overlay of an armed orange target: its picture pulses until the next hit.
    auto blinking = [&a](const char* name, const char* picture) {
        const Sprite face = a.sprite(picture);
        return Template{name, [face](SceneObject& root) {
            root.add<Image>()->sprite = face;
            root.add<Group>();
            animateOnce(root, 0.5f, {{AnimProperty::Alpha, {{0.0f, 1.0f}, {0.25f, 0.3f}, {0.5f, 1.0f}}}}, true);
        }};
    };
    c.blinkingOrangeGemTemplate = blinking("BlinkingOrangeGem", "BlinkingOrangeGem");
    c.blinkingOrangePointTemplate = blinking("BlinkingOrangePoint", "BlinkingOrangePoint");
    c.OrangeGem = a.sprite("OrangeGem");
    c.OrangeGlowGem = a.sprite("OrangeGlowGem");
    c.OrangePoint = a.sprite("OrangePoint");
    c.orangeGlowPoint = a.sprite("orangeGlowPoint");

    // Normal-mode invincibility: a shield bubble that turns slowly around the launcher and
    // sheds a few sparks behind it.
    const Sprite aura = a.sprite("InvincibilityAura"), sparkle = a.sprite("Sparkle");
    c.invincibilityTemplate = {"InvincibilityVisual", [aura, sparkle](SceneObject& root) {
        SceneObject* v = sprite(root, "Aura", aura, {}, 1.0f / kInvincibilityScale);
        v->add<Group>();
        animateOnce(*v, 6.0f, {{AnimProperty::Rotation, {{0.0f, 0.0f}, {6.0f, -360.0f}}},
                               {AnimProperty::Alpha, {{0.0f, 0.75f}, {3.0f, 1.0f}, {6.0f, 0.75f}}}},
                    true);
        sparks(*v, sparkle, 130.0f, {0.9f, 0.6f, 1.0f, 1.0f});
    }};
    SceneObject* shield = rt.create("InvincibilityParent", &launcher);
    c.invincibilityParent = shield;

    // Time-mode invincibility: the clock freezes where its segments were.
    const Sprite frozen = a.sprite("ClockEffect");
    c.clockEffectParticle = {"ClockEffect", [frozen, sparkle](SceneObject& root) {
        SceneObject* v = sprite(root, "Clock", frozen, {}, 0.62f / kClockEffectScale);
        auto pulse = std::vector<AnimKey>{{0.0f, 1.0f}, {0.8f, 1.08f}, {1.6f, 1.0f}};
        animateOnce(*v, 1.6f, {{AnimProperty::ScaleX, pulse}, {AnimProperty::ScaleY, pulse}}, true);
        sparks(*v, sparkle, 110.0f, {0.86f, 0.78f, 1.0f, 1.0f});
    }};

}

}  // namespace spin::play
