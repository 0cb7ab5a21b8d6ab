// Visual feedback of the play scene: the rising burst on a ball's first contact, the break
// effect where a ball ends, the glow of a collected gem, and the blinking of an armed orange
// target. The copies made here are never removed here: their templates' AutoDestroy does it.
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "platform/Runtime.hpp"
#include "platform/physics/Body.hpp"

namespace spin {

using namespace sceneops;

namespace {

// The burst starts below the play area and rises straight up.
constexpr float kBurstStartHeight = -680.0f;
constexpr Vec2 kBurstVelocity{0.0f, 800.0f};
// How often an orange point's picture flips while BlinkAnimPoint runs.
constexpr float kPointBlinkSeconds = 0.2f;

}  // namespace

void Controller::spawnCircleParticles() {
    SceneObject* burst = runtime().instantiateInPlace(circleParticleEffect, circleEffectParent.get());
    if (!burst) return;
    float x = 0.0f;
    if (!randomSpawnValues.empty()) {
        const int r = runtime().random().range(0, static_cast<int>(randomSpawnValues.size()));
        x = static_cast<float>(randomSpawnValues[static_cast<size_t>(r)]);
    }
    burst->setLocalPosition({x, kBurstStartHeight});
    Body* body = burst->get<Body>();
    if (!body) body = burst->getInChildren<Body>(true);
    if (body) body->setVelocity(kBurstVelocity);
}

void Controller::spawnBallBreakEffect(Vec2 pos) {
    SceneObject* effect = runtime().instantiateInPlace(ballBreakEffect, object().parent());
    if (!effect) return;
    effect->setParent(StageParent.get(), false);
    effect->setLocalPosition(pos);
}

void Controller::CreateYellowGlow(Vec2 pos, SceneObject* parent) {
    // Under the gem's own parent, so the glow turns with the part that held the gem.
    SceneObject* glow = runtime().instantiateInPlace(yellowGlow, parent);
    if (glow) glow->setLocalPosition(pos);
}

void Controller::BlinkAnim(SceneObject* target) {
    if (!target) return;
    if (Image* img = imageOf(target)) img->setEnabled(false);
    setShown(target->child(0), true);
    // First among its siblings: drawn beneath the rest of its part.
    target->setSiblingIndex(0);
}

void Controller::stopOrangeAnimations() {
    SceneObject* target = live(mostRecentCollidedObject);
    if (!target) return;
    // An armed orange target carries the tag of what it will count as.
    if (target->tag() != "Diamond" && target->tag() != "GreenPoint") return;
    if (Image* img = imageOf(target)) img->setEnabled(true);
    setShown(target->child(0), false);
}

void Controller::BlinkAnimPoint(SceneObject* target) {
    startRoutine("BlinkAnimPoint", blinkPointRoutine(Ref<SceneObject>(target)));
}

Routine Controller::blinkPointRoutine(Ref<SceneObject> target) {
    while (startBlinkAnimPoint) {
        co_await WaitSeconds{kPointBlinkSeconds};
        if (SceneObject* t = target.get()) {
            Image* img = imageOf(t);
            const Vec2 s = t->localScale();
            if (img && img->sprite == OrangePoint) {
                img->sprite = orangeGlowPoint;
                t->setLocalScale(s + kArmedGrowth);
            } else {
                if (img) img->sprite = OrangePoint;
                t->setLocalScale(s - kArmedGrowth);
            }
        }
    }
    if (SceneObject* t = target.get()) {
        t->setLocalScale(pointOrgSize);
        setSprite(t, OrangePoint);
    }
}

}  // namespace spin
