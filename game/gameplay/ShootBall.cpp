#include "game/gameplay/ShootBall.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/audio/SoundManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/SceneOps.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Contact.hpp"

namespace spin {

using namespace sceneops;

namespace {

// How often the launcher may speed up from fired balls.
constexpr int kMaxRotationSpeedUps = 5;

// Tags whose first contact raises the particle burst.
constexpr std::array<std::string_view, 6> kBurstTags = {"GreenPoint", "BlackPoint", "Maze",
                                                        "Diamond",    "OrangeGem",  "OrangePoint"};
// Tags that use the ball up.
constexpr std::array<std::string_view, 6> kCountedTags = {"DestroyBall", "GreenPoint", "BlackPoint",
                                                          "Diamond",     "OrangeGem",  "OrangePoint"};
// Tags whose contact leaves an armed orange target armed.
constexpr std::array<std::string_view, 3> kKeepArmedTags = {"Maze", kUntagged, "DestroyBall"};

template <size_t N>
bool isOneOf(std::string_view tag, const std::array<std::string_view, N>& tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void stopBlinking(Controller& c) {
    c.startBlinkAnimPoint = false;
    c.startBlinkAnimGem = false;
    c.stopOrangeAnimations();
}

void playEffect(AudioClip SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->*clip);
}

}  // namespace

void ShootBall::onFirstFrame() {
    Controller* c = Controller::instance.get();
    if (!c) return;
    if (Body* body = object().get<Body>(); body && c->point)
        body->setVelocity((c->point->position() - object().position()) * c->ballShootingSpeed);
    if (c->increaseRotatingSpeed && c->rotationSpeedDone <= kMaxRotationSpeedUps - 1) {
        c->rotationSpeedDone += 1;
        c->rotatingBallSpeed *= c->increamentRotationSpeed;
    }
    callLater("DestroyObject", kLifetimeSeconds, [this] { DestroyObject(); });
}

void ShootBall::DestroyObject() {
    Controller* c = Controller::instance.get();
    if (!c) return;
    c->spawnBallBreakEffect(object().localPosition());
    c->DestroyedBalls -= 1;
    c->ballsLeft -= 1;
    // Only the last ball in flight decides: after this ball's own subtraction none is left.
    if (c->moves <= 0 && !isShown(c->LevelCompletePanel) && c->DestroyedBalls <= 0) c->decideOutcome();
    runtime().destroy(&object());
}

void ShootBall::onContact(const Contact& contact) {
    // The engine delivers no contact to or about an object that is being destroyed: a ball
    // used up, or a target collected, earlier in this frame is out of the rules.
    Controller* c = Controller::instance.get();
    if (!c || !contact.other) return;
    SceneObject& touched = *contact.other;

    if (check) {
        check = false;
        if (isOneOf(touched.tag(), kBurstTags)) c->spawnCircleParticles();
    }

    disarm(*c, touched);

    if (!isOneOf(touched.tag(), kCountedTags)) return;  // a wall: the ball flies on

    c->ballsLeft -= 1;
    c->spawnBallBreakEffect(object().localPosition());

    applyTagRules(*c, touched);

    // The last ball in flight decides once the moves are spent: this one, before it is
    // counted off.
    if (c->moves <= 0 && !isShown(c->LevelCompletePanel) && c->DestroyedBalls <= 1) c->decideOutcome();
    c->DestroyedBalls -= 1;
    runtime().destroy(&object());
}

void ShootBall::disarm(Controller& c, SceneObject& touched) {
    SceneObject* armed = live(c.mostRecentCollidedObject);
    if (!armed || armed == &touched || isOneOf(touched.tag(), kKeepArmedTags)) return;
    stopBlinking(c);
    if (armed->tag() == "GreenPoint") {
        armed->setTag("OrangePoint");
        setSprite(armed, c.OrangePoint);
        armed->setLocalScale(armed->localScale() - Controller::kArmedGrowth);
    }
    if (armed->tag() == "Diamond") {
        armed->setTag("OrangeGem");
        setSprite(armed, c.OrangeGem);
    }
}

void ShootBall::applyTagRules(Controller& c, SceneObject& touched) {
    // Each rule tests the tag afresh: an earlier rule may have changed it.
    if (touched.tag() == "GreenPoint") {
        stopBlinking(c);
        playEffect(&SoundManager::stagePointCollect);
        c.collectedGreenPoints += 1;
        c.refreshRequirementLabels();
        c.earlyCompletionCheck();
        runtime().destroy(&touched);
    }
    if (touched.tag() == "Diamond") {
        stopBlinking(c);
        playEffect(&SoundManager::DiamondSound);
        c.CreateYellowGlow(touched.localPosition(), touched.parent());
        c.collectedDiamonds += 1;
        c.refreshRequirementLabels();
        c.earlyCompletionCheck();
        Preferences& prefs = runtime().prefs();
        if (c.earnsRewards()) {
            const int32_t gems = prefs.readInt(keys::kGems);
            if (gems < INT32_MAX) prefs.writeInt(keys::kGems, gems + 1);
        }
        prefs.flush();
        c.refreshGemLabels();
        runtime().destroy(&touched);
    }
    if (touched.tag() == "BlackPoint" && !isShown(c.LevelCompletePanel)) {
        stopBlinking(c);
        runtime().destroy(&touched);
        if (!c.invincibilityCheck) c.decideOutcome(Controller::LevelEnd::Hazard);
    }
    if (touched.tag() == "OrangePoint" || touched.tag() == "OrangeGem") {
        stopBlinking(c);
        playEffect(&SoundManager::stagePointCollect);
        c.mostRecentCollidedObject = &touched;
        if (touched.tag() == "OrangePoint") {
            touched.setTag("GreenPoint");
            setSprite(&touched, c.orangeGlowPoint);
            touched.setLocalScale(touched.localScale() + Controller::kArmedGrowth);
            c.startBlinkAnimPoint = true;
            c.BlinkAnim(&touched);
        }
        if (touched.tag() == "OrangeGem") {
            touched.setTag("Diamond");
            setSprite(&touched, c.OrangeGlowGem);
            c.startBlinkAnimGem = true;
            c.BlinkAnim(&touched);
        }
    }
}

}  // namespace spin
