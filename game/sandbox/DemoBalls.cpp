/*
 * Runs a small shooting game: a turning ring carries six green points and a launcher circles
 * outside it. shoot() sends a ball from the launcher's present place towards this object's own
 * position, and a ball that touches a point removes both. Each frame moves the launcher on and
 * sets out new points once none are found.
 */
#include "game/sandbox/DemoBalls.hpp"

#include "game/audio/SoundManager.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

namespace {

constexpr float kRingRadius = 330.0f;
constexpr float kLauncherRadius = 560.0f;
constexpr float kBallSpeed = 1500.0f;
constexpr float kBallRadius = 22.0f;

class Spinner final : public Component {
public:
    explicit Spinner(float speed) : speed_(speed) {}

protected:
    // Scaling by the frame time keeps the turning rate the same at any frame rate.
    void onFrame() override { object().rotate(speed_ * runtime().time().deltaTime()); }

private:
    float speed_;
};

// A ball is used up on the first point it touches; walls only bounce it.
class DemoBall final : public Component {
protected:
    void onContact(const Contact& contact) override {
        // The other object can be null, so it is tested before its tag is read. The ring is tagged
        // "Maze", so touching it ends here.
        if (!contact.other || contact.other->tag() != "GreenPoint") return;
        runtime().destroy(contact.other);
        runtime().destroy(&object());
        if (SoundManager* m = SoundManager::instance.get()) m->PlayBtnSound(m->stagePointCollect);
    }
};

void image(Runtime& rt, SceneObject& o, const char* sprite) {
    o.add<Image>()->sprite = rt.assets().sprite(sprite);
}

}  // namespace

void DemoBalls::onCreate() {
    Runtime& rt = runtime();
    SceneObject* ring = rt.create("Ring", &object());
    ring->setTag("Maze");
    ring->add<Spinner>(-40.0f);
    image(rt, *ring, "DemoRing");
    ring->add<ArcCollider>(kRingRadius, 26.0f, 120.0f, 300.0f);
    ring_ = ring;
    // ring_ must be set by now, because placePoints makes the points its children.
    placePoints();

    SceneObject* launcher = rt.create("Launcher", &object());
    image(rt, *launcher, "Launcher");
    launcher_ = launcher;
}

void DemoBalls::placePoints() {
    Runtime& rt = runtime();
    for (int i = 0; i < 6; ++i) {
        SceneObject* p = rt.create("GreenPoint" + std::to_string(i), ring_.get());
        p->setTag("GreenPoint");
        // The points stand 240 from the centre at 0, 60 and so on up to 300 degrees. The position
        // is local to the ring, so they turn with it.
        p->setLocalPosition(rotated({kRingRadius - 90.0f, 0.0f}, 60.0f * static_cast<float>(i)));
        image(rt, *p, "GreenPoint");
        p->add<CircleCollider>(34.0f);
    }
}

void DemoBalls::onFrame() {
    launcherAngle_ += 50.0f * runtime().time().deltaTime();
    if (SceneObject* l = launcher_.get()) {
        l->setLocalPosition(rotated({kLauncherRadius, 0.0f}, launcherAngle_));
        // The added 90 keeps the same side of the picture towards the centre all the way round; at
        // an angle of -90 the rotation is 0.
        l->setLocalRotation(launcherAngle_ + 90.0f);
    }
    // Every point popped: a fresh set, so the demo never runs dry.
    if (ring_ && runtime().findAllWithTag("GreenPoint").empty()) placePoints();
}

void DemoBalls::shoot() {
    SceneObject* l = launcher_.get();
    if (!l) return;
    Runtime& rt = runtime();
    SceneObject* ball = rt.create("Ball", &object());
    ball->setPosition(l->position());
    image(rt, *ball, "Ball");
    auto* body = ball->add<Body>(BodyType::Dynamic);
    // At this speed a ball covers 25 units in a sixtieth of a second, more than its own radius, so
    // it could otherwise skip past what it should hit.
    body->setBullet(true);
    ball->add<CircleCollider>(kBallRadius);
    ball->add<DemoBall>();
    body->setVelocity((object().position() - l->position()).normalized() * kBallSpeed);
    // Removes a ball that never meets a point, so missed shots do not pile up.
    rt.destroy(ball, 8.0f);
    if (SoundManager* m = SoundManager::instance.get()) m->PlayBtnSound(m->ShootSound);
}

}  // namespace spin
