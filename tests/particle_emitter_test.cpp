// The particle emitter: emission, each particle's life, world and local space, what the
// frame's time does to it, drawing in one run, and declaring it in a template file.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetStore.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

// Steps a ParticleEmitter frame by frame in a fresh Harness and reads its live particles, to check
// how time, space, limits and drawing treat them. Most tests take their emitter from emitter(),
// which fixes the lifetime at one second and the speed at zero, so that a count or a position
// follows from the few fields a test sets next. Those fields are set before the first frame,
// because the burst is emitted in that first step and not when the component is added. Two tests
// build theirs from templates instead, one in code and one from JSON.
ParticleEmitter* emitter(Harness& h, Vec2 at = {}) {
    SceneObject* o = h.create("emitter");
    o->setPosition(at);
    auto* e = o->add<ParticleEmitter>();
    e->lifetime = {1.0f, 1.0f};
    e->speed = {0.0f, 0.0f};
    return e;
}

// A sprite for the particles, from the game's own art.
Sprite spark(Harness& h) {
    if (!h.runtime().assets().hasSprite("Spark"))
        h.runtime().assets().registerSprite({"Spark", "Sprites/Effects/Sparkle.svg", 32, 32});
    return h.runtime().assets().sprite("Spark");
}

// Walks the tree under every root of each loaded scene. Comparing the count before and after
// emission shows that particles are kept by the emitter and add no objects to a scene.
size_t objectCount(Harness& h) {
    size_t n = 0;
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        ++n;
        for (auto& ch : o.children()) visit(*ch);
    };
    for (Scene* s : h.engine().loadedScenes())
        for (auto& r : s->roots()) visit(*r);
    return n;
}

}  // namespace

TEST(Particles, HelloABurstThenARateForADurationThenTheyDie) {
    Harness h;
    ParticleEmitter* e = emitter(h);
    e->burst = 10;
    e->rate = 60.0f;
    e->duration = 0.5f;
    const size_t objects = objectCount(h);
    h.frame();
    EXPECT_EQ(e->particles().size(), 10u) << "the burst, at the first step";
    // At 60 a second, half a second gives 30 more on top of the burst of 10. None has died yet,
    // since the oldest is 30 frames into a life of 60.
    h.frames(30);
    EXPECT_EQ(e->particles().size(), 40u) << "one a frame for half a second";
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isAlive());
    // The last particle is born by frame 31 and lives 60 frames, so it is gone by frame 91; this
    // stops at 93, with two frames to spare.
    h.frames(62);
    EXPECT_TRUE(e->particles().empty()) << "each lives one second";
    EXPECT_FALSE(e->isAlive());
    EXPECT_EQ(objectCount(h), objects) << "no scene object a particle";
}

TEST(Particles, SizeAndColourFollowTheirLifeAndMotionTheirSpeedAngleAndGravity) {
    Harness h;
    ParticleEmitter* e = emitter(h, {100, 200});
    e->burst = 1;
    e->speed = {300.0f, 300.0f};
    e->angle = {90.0f, 90.0f};
    e->gravity = {0.0f, -600.0f};
    e->startSize = 10.0f;
    e->endSize = 30.0f;
    e->startColor = Color{1, 0, 0, 1};
    e->endColor = Color{0, 0, 1, 0};
    h.frame();  // emitted, age 0
    // Half of the one-second life puts every blend at its midpoint: size 10 + (30 - 10) * 0.5 =
    // 20, and red, blue and alpha at 0.5.
    h.run(0.5);
    ASSERT_EQ(e->particles().size(), 1u);
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-3f);
    EXPECT_NEAR(e->sizeOf(p), 20.0f, 0.05f);
    const Color c = e->colorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1.0f) << "up at 300, slowed by 600 a second for half a second";
    EXPECT_NEAR(p.position.x, 100.0f, 1e-3f);
    // The exact path gives 200 + 150 - 75 = 275. Adding gravity once a step at 60 steps a second
    // can be off by 0.5 * 600 * 0.5 / 60 = 2.5 units, hence the wide tolerance.
    EXPECT_NEAR(p.position.y, 200.0f + 300.0f * 0.5f - 0.5f * 600.0f * 0.25f, 3.0f);
}

TEST(Particles, WorldParticlesStayBehindLocalOnesGoWithTheEmitter) {
    Harness h;
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
        ParticleEmitter* e = emitter(h, {0, 0});
        e->space = space;
        e->burst = 1;
        e->speed = {100.0f, 100.0f};
        e->angle = {0.0f, 0.0f};
        e->object().setLocalRotation(90.0f);  // the emitter's x axis points up
        h.frame();
        // Moved only after the particle is out: this is what tells the two spaces apart, as a
        // world particle keeps x = 0 and a local one shifts by 500.
        e->object().setPosition({500, 0});
        h.run(0.5);
        ASSERT_EQ(e->particles().size(), 1u);
        const Vec2 p = e->particles()[0].position;
        // A local particle's position is in the emitter's own frame, here (50, 0); the matrix
        // turns it by 90 degrees and moves it to (500, 50).
        const Vec2 drawnAt = space == ParticleSpace::Local ? e->object().worldMatrix().apply(p) : p;
        const Vec2 expected = space == ParticleSpace::Local ? Vec2{500, 50} : Vec2{0, 50};
        EXPECT_NEAR(drawnAt.x, expected.x, 0.5f);
        EXPECT_NEAR(drawnAt.y, expected.y, 0.5f);
        h.runtime().destroy(&e->object());
        h.frame();
    }
}

// The burst has to wait for the first step: emitted while the template is built, the five would be
// born at the origin, before the copy is placed at y = -680.
TEST(Particles, ACopyBurstsWhereItIsPlacedAfterItIsMade) {
    Harness h;
    Template effect{"Effect", [](SceneObject& root) {
                        auto* e = root.add<ParticleEmitter>();
                        e->burst = 5;
                        e->speed = {0.0f, 0.0f};
                    }};
    SceneObject* copy = h.runtime().instantiate(effect);
    copy->setLocalPosition({0, -680});  // as the play rules place the rising effect
    h.frame();
    const auto& particles = copy->get<ParticleEmitter>()->particles();
    ASSERT_EQ(particles.size(), 5u);
    for (const Particle& p : particles) EXPECT_NEAR(p.position.y, -680.0f, 1e-3f);
}

TEST(Particles, TimeScaleZeroFreezesThemUnlessRealTime) {
    Harness h;
    ParticleEmitter* game = emitter(h);
    ParticleEmitter* real = emitter(h);
    real->realTime = true;
    for (ParticleEmitter* e : {game, real}) {
        e->burst = 3;
        e->speed = {100.0f, 100.0f};
    }
    h.frame();
    h.runtime().time().setTimeScale(0.0f);
    h.run(0.5);
    EXPECT_NEAR(game->particles()[0].age, 0.0f, 1e-6f);
    EXPECT_NEAR(real->particles()[0].age, 0.5f, 1e-3f);
}

TEST(Particles, TheCapHoldsAndDisablingClears) {
    Harness h;
    ParticleEmitter* e = emitter(h);
    e->maxParticles = 50;
    e->burst = 80;
    e->rate = 1000.0f;
    // The burst alone is over the cap, and 1000 a second asks for about 83 more in five frames;
    // the count must still stop at 50.
    h.frames(5);
    EXPECT_EQ(e->particles().size(), 50u);
    e->setEnabled(false);
    EXPECT_TRUE(e->particles().empty());
    e->playOnEnable = false;
    e->setEnabled(true);
    h.frames(3);
    EXPECT_TRUE(e->particles().empty()) << "without playOnEnable it waits for play()";
    // Starts over with the burst: one frame of the rate alone would bring only 1000 / 60, about
    // 16, not the full 50.
    e->play();
    h.frame();
    EXPECT_EQ(e->particles().size(), 50u);
}

TEST(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [] {
        Harness h;
        ParticleEmitter* e = emitter(h);
        e->burst = 20;
        e->speed = {50.0f, 500.0f};
        e->lifetime = {0.5f, 2.0f};
        e->radius = 40.0f;
        // Ten frames are short of the briefest life, 0.5 seconds or 30 frames, so none of the
        // burst has died and all of it is compared.
        h.frames(10);
        // Returned by value, as the Harness and its emitter end with the lambda.
        return e->particles();
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
    }
}

TEST(Particles, DrawnAsOneRunOfImagesWhereTheEmitterStands) {
    Harness h;
    SceneObject* before = h.create("before");
    before->add<Image>()->color = Color{0, 1, 0, 1};
    ParticleEmitter* e = emitter(h, {100, 0});
    e->object().add<Group>()->alpha = 0.5f;
    e->burst = 7;
    e->startSize = e->endSize = 24.0f;
    e->startColor = Color{1, 1, 1, 0.8f};
    e->endColor = e->startColor;
    e->sprite = spark(h);
    h.create("after")->add<Image>()->color = Color{0, 0, 1, 1};
    h.frame();
    DrawList list;
    buildDrawList(h.engine(), list);
    std::vector<const DrawCommand*> particles;
    for (auto& c : list.commands)
        if (c.sprite == e->sprite) particles.push_back(&c);
    ASSERT_EQ(particles.size(), 7u);
    // Commands lie side by side in one vector, so the pointer difference is the index of the first
    // particle; each later one must follow directly, with no other command in between.
    const size_t first = static_cast<size_t>(particles.front() - list.commands.data());
    for (size_t i = 0; i < particles.size(); ++i) {
        EXPECT_EQ(particles[i], &list.commands[first + i]) << "one run";
        EXPECT_EQ(particles[i]->kind, DrawCommand::Kind::Image);
        EXPECT_NEAR(particles[i]->color.a, 0.4f, 1e-4f) << "the group's alpha is in";
        EXPECT_NEAR(particles[i]->rect.w, 24.0f, 1e-4f);
        EXPECT_NEAR(particles[i]->transform.apply(particles[i]->rect.center()).x, 100.0f, 1e-3f);
    }
}

TEST(Particles, DeclaredInATemplateFile) {
    Harness h;
    auto tmpl = h.engine().assetStore().parseTemplate(R"({ "name": "Sparks", "components": [
        { "type": "ParticleEmitter", "burst": 12, "rate": 30, "duration": 2, "maxParticles": 64,
          "lifetime": [0.4, 0.9], "speed": [200, 600], "angle": [45, 135], "radius": 10,
          "gravity": [0, -900], "startSize": 40, "endSize": 5, "startColor": "#ffcc00",
          "endColor": "#ff000000", "sprite": "Spark", "space": "Local", "playOnEnable": false,
          "realTime": true } ] })",
                                                      "sparks");
    ASSERT_TRUE(tmpl);
    // Registered after parsing and before instantiating: the sprite's name has to find its sprite
    // only when a copy is made.
    spark(h);
    const ParticleEmitter* e = h.runtime().instantiate(*tmpl)->get<ParticleEmitter>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->burst, 12);
    EXPECT_EQ(e->rate, 30.0f);
    EXPECT_EQ(e->duration, 2.0f);
    EXPECT_EQ(e->maxParticles, 64);
    EXPECT_EQ(e->lifetime.min, 0.4f);
    EXPECT_EQ(e->lifetime.max, 0.9f);
    EXPECT_EQ(e->speed.max, 600.0f);
    EXPECT_EQ(e->angle.min, 45.0f);
    EXPECT_EQ(e->radius, 10.0f);
    EXPECT_EQ(e->gravity, (Vec2{0, -900}));
    EXPECT_EQ(e->startSize, 40.0f);
    EXPECT_EQ(e->endSize, 5.0f);
    EXPECT_EQ(e->startColor, Color::hex(0xffcc00ff));
    EXPECT_EQ(e->endColor, Color::hex(0xff000000));
    EXPECT_TRUE(e->sprite);
    EXPECT_EQ(e->space, ParticleSpace::Local);
    EXPECT_FALSE(e->playOnEnable);
    EXPECT_TRUE(e->realTime);
    for (auto& line : h.log()) EXPECT_EQ(line.find("error"), std::string::npos) << line;

    auto bad = h.engine().assetStore().parseTemplate(
        R"({ "name": "Bad", "components": [ { "type": "ParticleEmitter", "space": "Sideways" } ] })", "bad");
    ASSERT_TRUE(bad);
    // A value it does not know is no parse failure: the component is still made, with World, and
    // the log names the two values allowed.
    EXPECT_EQ(h.runtime().instantiate(*bad)->get<ParticleEmitter>()->space, ParticleSpace::World);
    EXPECT_TRUE(h.logContains("\"space\" must be World or Local"));
}
