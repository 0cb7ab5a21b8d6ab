/*
 * Sets out one of each kind of stage part, each on a holder of its own, and lets taps shoot balls
 * at them. A tap on the full-screen area reaches the launcher, which creates a ball at its own
 * position, moves its aim one step on and sends the ball off. Nothing here counts hits, and each
 * ball is removed when its time is up.
 */
#include "game/sandbox/PartsScene.hpp"

#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/Wall.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

constexpr Vec2 kLauncher{0.0f, -620.0f};
constexpr float kBallSpeed = 1400.0f;
constexpr float kBallLife = 6.0f;

class Turner final : public Component {
public:
    explicit Turner(float speed) : speed_(speed) {}

protected:
    void onFrame() override { object().rotate(speed_ * runtime().time().deltaTime()); }

private:
    float speed_;
};

// Each shot leaves a little further round, so that taps sweep the parts.
class Launcher final : public Component {
public:
    void shoot() {
        Runtime& rt = runtime();
        // The ball hangs on the launcher's parent, beside the launcher and not below it.
        SceneObject* ball = rt.create("Ball", object().parent());
        ball->setPosition(object().position());
        ball->add<Image>()->sprite = rt.assets().sprite("Ball");
        auto* body = ball->add<Body>(BodyType::Dynamic);
        body->setBullet(true);
        ball->add<CircleCollider>(22.0f);
        // The aim moves on before the shot: -40, -32 and so on up to 40, then back to -40, which
        // makes eleven shots a sweep.
        aim_ = aim_ >= 40.0f ? -40.0f : aim_ + 8.0f;
        // An aim of 0 goes straight along the y axis, from the launcher at -620 towards the
        // stage's centre.
        body->setVelocity(rotated({0.0f, kBallSpeed}, aim_));
        rt.destroy(ball, kBallLife);
    }

private:
    // One step short of the sweep's start, so the first shot leaves at -40.
    float aim_ = -48.0f;
};

// A part on a turning holder at `at` from the stage's centre.
template <class Part>
Part* part(Runtime& rt, SceneObject* stage, const char* name, Vec2 at, float turn) {
    SceneObject* holder = rt.create(std::string(name) + "Holder", stage);
    // The offset belongs to the holder and the part sits at its origin, so a part turns on the
    // spot instead of circling the stage's centre.
    holder->setLocalPosition(at);
    holder->add<Turner>(turn);
    SceneObject* o = rt.create(name, holder);
    o->setTag("Maze");
    // Callers set the shape on the returned part, so those values are not there yet while the part
    // is being added.
    return o->add<Part>();
}

}  // namespace

void buildPartsScene(Scene&, Runtime& rt) {
    SceneObject* canvas = rt.create("Canvas");
    canvas->add<RectTransform>()->stretchToParent();
    SceneObject* background = rt.create("Background", canvas);
    background->add<RectTransform>()->stretchToParent();
    background->add<Image>()->sprite = rt.assets().sprite("Background2");
    background->get<Image>()->blocksTaps = false;
    SceneObject* title = rt.create("Title", canvas);
    title->add<RectTransform>()->setFixed({0.5f, 1.0f}, {0, -150}, {1000, 100});
    Text* t = title->add<Text>();
    t->fontSize = 56;
    t->color = {1, 1, 1, 1};
    t->setText("Ring, wall, post, polygon: tap to shoot");

    SceneObject* stage = rt.create("Stage");
    auto* ring = part<RingArc>(rt, stage, "Ring", {0, 0}, 30.0f);
    ring->radius = 375;
    // From 30 to 330 degrees the arc covers 300 and leaves a gap of 60.
    ring->startAngle = 30.0f;
    ring->endAngle = 330.0f;
    part<Wall>(rt, stage, "Wall", {0, 170}, -60.0f)->length = 320.0f;
    // A turn of 0 leaves the post's holder still.
    part<Circle>(rt, stage, "Post", {-170, -150}, 0.0f)->radius = 40.0f;
    part<Polygon>(rt, stage, "Triangle", {170, -150}, 45.0f)->points = {{-70, -50}, {70, -50}, {0, 80}};

    SceneObject* launcher = rt.create("Launcher", stage);
    launcher->setLocalPosition(kLauncher);
    launcher->add<Image>()->sprite = rt.assets().sprite("Launcher");
    auto* shooter = launcher->add<Launcher>();

    SceneObject* tapArea = rt.create("TapArea", canvas);
    tapArea->add<RectTransform>()->stretchToParent();
    // The reference is tested on each tap, so a tap after the launcher is gone does nothing.
    tapArea->add<TapArea>()->onTap.push_back([shooter = Ref<Launcher>(shooter)] {
        if (shooter) shooter->shoot();
    });
}

}  // namespace spin
