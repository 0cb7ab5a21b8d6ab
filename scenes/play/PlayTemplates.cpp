// The templates the controller copies (the ball, the move icon, the effects, the blinking
// overlays, the invincibility visuals), the sprites it swaps, and the containers of the
// effects that live in the world.
//
// Effects remove themselves through AutoDestroy; they carry no colliders, so they touch
// nothing. The rising burst has a body without shapes: the controller sets its velocity.
#include <string>

#include "gameplay/AutoDestroy.hpp"
#include "gameplay/Controller.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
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

std::vector<AnimTrack> growAndFade(float from, float to, float seconds) {
    std::vector<AnimKey> scale{{0.0f, from}, {seconds, to}};
    return {{AnimProperty::ScaleX, scale}, {AnimProperty::ScaleY, scale},
            {AnimProperty::Alpha, {{0.0f, 1.0f}, {seconds * 0.35f, 0.9f}, {seconds, 0.0f}}}};
}

void selfRemoving(SceneObject& o, float seconds) { o.add<AutoDestroy>()->Time = seconds; }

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

    // The rising burst: a few bubbles that float up from below the stage and fade.
    const Sprite bubble = a.sprite("CircleParticle"), sparkle = a.sprite("Sparkle");
    c.circleParticleEffect = {"CircleParticleEffect", [bubble, sparkle](SceneObject& root) {
        root.add<Body>(BodyType::Dynamic);
        root.add<Group>();
        sprite(root, "Big", bubble, {}, 0.9f);
        sprite(root, "Small", bubble, {-46, -60}, 0.45f);
        sprite(root, "Tiny", bubble, {40, -110}, 0.3f);
        sprite(root, "Spark", sparkle, {20, 30}, 0.6f);
        animateOnce(root, 1.8f, {{AnimProperty::Alpha, {{0.0f, 0.0f}, {0.15f, 0.9f}, {1.2f, 0.7f}, {1.8f, 0.0f}}},
                                 {AnimProperty::Rotation, {{0.0f, 0.0f}, {1.8f, 40.0f}}}});
        selfRemoving(root, 1.9f);
    }};
    SceneObject* bursts = rt.create("CircleEffectParent", &world);
    c.circleEffectParent = bursts;

    // Where a ball ends: a ring that bursts open and shards that fly apart.
    const Sprite ring = a.sprite("BallBreakBurst"), shard = a.sprite("BallBreakShard");
    c.ballBreakEffect = {"BallBreakEffect", [ring, shard](SceneObject& root) {
        root.add<Group>();
        SceneObject* burst = sprite(root, "Burst", ring, {}, 0.4f);
        animateOnce(*burst, 0.35f, {{AnimProperty::ScaleX, {{0.0f, 1.0f}, {0.35f, 2.6f}}},
                                    {AnimProperty::ScaleY, {{0.0f, 1.0f}, {0.35f, 2.6f}}}});
        for (int i = 0; i < 5; ++i) {
            const float turn = 72.0f * static_cast<float>(i) + 20.0f;
            SceneObject* s = sprite(root, "Shard" + std::to_string(i), shard, {}, 0.8f);
            s->setLocalRotation(turn);
            const Vec2 to = rotated({0.0f, 70.0f}, turn);
            animateOnce(*s, 0.45f, {{AnimProperty::OffsetX, {{0.0f, 0.0f}, {0.45f, to.x}}},
                                    {AnimProperty::OffsetY, {{0.0f, 0.0f}, {0.45f, to.y}}}});
        }
        animateOnce(root, 0.45f, {{AnimProperty::Alpha, {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.45f, 0.0f}}}});
        selfRemoving(root, 0.5f);
    }};

    // Where a gem was collected: a golden flare.
    const Sprite flare = a.sprite("GemGlow");
    c.yellowGlow = {"YellowGlow", [flare, sparkle](SceneObject& root) {
        root.add<Group>();
        sprite(root, "Flare", flare, {}, 0.6f);
        sprite(root, "Spark", sparkle, {30, 26}, 0.8f);
        animateOnce(root, 0.7f, growAndFade(0.5f, 1.3f, 0.7f));
        selfRemoving(root, 0.75f);
    }};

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

    // Normal-mode invincibility: a shield bubble that turns slowly around the launcher.
    const Sprite aura = a.sprite("InvincibilityAura");
    c.invincibilityTemplate = {"InvincibilityVisual", [aura](SceneObject& root) {
        SceneObject* v = sprite(root, "Aura", aura, {}, 1.0f / kInvincibilityScale);
        v->add<Group>();
        animateOnce(*v, 6.0f, {{AnimProperty::Rotation, {{0.0f, 0.0f}, {6.0f, -360.0f}}},
                               {AnimProperty::Alpha, {{0.0f, 0.75f}, {3.0f, 1.0f}, {6.0f, 0.75f}}}},
                    true);
    }};
    SceneObject* shield = rt.create("InvincibilityParent", &launcher);
    c.invincibilityParent = shield;

    // Time-mode invincibility: the clock freezes where its segments were.
    const Sprite frozen = a.sprite("ClockEffect");
    c.clockEffectParticle = {"ClockEffect", [frozen](SceneObject& root) {
        SceneObject* v = sprite(root, "Clock", frozen, {}, 0.62f / kClockEffectScale);
        auto pulse = std::vector<AnimKey>{{0.0f, 1.0f}, {0.8f, 1.08f}, {1.6f, 1.0f}};
        animateOnce(*v, 1.6f, {{AnimProperty::ScaleX, pulse}, {AnimProperty::ScaleY, pulse}}, true);
    }};

    // A clock segment going: a small flash at the end of the row.
    c.ballRemovedEffectParticle = {"SegmentRemovedEffect", [bubble, sparkle](SceneObject& root) {
        root.add<Group>();
        sprite(root, "Flash", bubble, {}, 0.8f);
        sprite(root, "Spark", sparkle, {}, 0.9f);
        animateOnce(root, 0.5f, growAndFade(0.6f, 1.6f, 0.5f));
        selfRemoving(root, 0.55f);
    }};
}

}  // namespace spin::play
