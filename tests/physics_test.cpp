// The physics world: bounces off turning walls, no tunnelling, contact delivery and what
// handlers may do, kinematic follow, shapes and their rebuilding.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/ColliderGeometry.hpp"
#include "engine/physics/PhysicsUnits.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "support/PhysicsFixture.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

using test::ContactLog;
using test::Listener;
using test::PhysicsTest;
using test::Spinner;

// ---- bouncing off a turning ring ------------------------------------------------------

struct SpinCase {
    float spin;       // degrees per second, anticlockwise
    // The ball strikes at (390, 0), where an anticlockwise ring travels towards +y, so a spin of
    // 180 expects 1, a spin of -180 expects -1, and a still ring expects 0.
    int tangentSign;  // expected sign of the ball's y velocity after the hit
};

class SpinningRing : public PhysicsTest, public ::testing::WithParamInterface<SpinCase> {};

// Shoots a ball from the centre square onto the ring's inner face. The hit has no sideways part of
// its own, so whatever y velocity the ball has afterwards came from the turning surface through
// friction.
TEST_P(SpinningRing, HitTakesTheSurfaceAlong) {
    const SpinCase c = GetParam();
    SceneObject* ring = h.create("ring");
    // Radius 400 is the middle of a band 20 thick, so the inner face lies at 390 and the outer one
    // at 410. Every distance checked below rests on that.
    ring->add<ArcCollider>(400.0f, 20.0f, 0.0f, 360.0f);
    ring->add<Spinner>(c.spin);
    SceneObject* b = ball("ball", {0, 0}, {1500, 0});
    auto* body = b->get<Body>();
    int frames = 0;
    // The ball's centre has 370 units to go (390 less its radius of 20), which takes about 15
    // frames at 25 units a frame. The cap of 120 turns a ball that is not sent back into a failed
    // assertion instead of an endless loop.
    while (body->velocity().x > 0 && frames < 120) {
        h.frame();
        ++frames;
    }
    ASSERT_LT(body->velocity().x, 0) << "the ball never came back from the ring";
    // Read in the very frame the ball turned round, before a second hit on the far side of the
    // ring could change it.
    const Vec2 v = body->velocity();
    EXPECT_NEAR(v.x, -1500.0f, 30.0f) << "restitution 1 keeps the normal speed";
    if (c.tangentSign == 0) EXPECT_NEAR(v.y, 0.0f, 1.0f);
    // The ring's surface moves at 400 * pi units/s at 180 deg/s; friction hands the ball a
    // good part of that, in the ring's direction of travel.
    else
        EXPECT_GT(v.y * static_cast<float>(c.tangentSign), 200.0f) << "vy " << v.y;
    // The bound is on the ball's centre, so it fails once the centre has passed the inner face at
    // 390.
    EXPECT_LT(b->position().length(), 390.0f) << "the ball stays inside the ring";
}

INSTANTIATE_TEST_SUITE_P(Physics, SpinningRing,
                         ::testing::Values(SpinCase{180.0f, 1}, SpinCase{0.0f, 0}, SpinCase{-180.0f, -1}));

TEST(PhysicsRing, StillRingSendsABallFromItsCentreStraightBackAtAnyAngle) {
    // Straight pieces would tilt the bounce by up to a piece's turn; an arc must be round,
    // where two pieces meet (0 degrees) as much as in the middle of one.
    for (float angle : {0.0f, 1.3f, 2.5f, 37.0f, 90.0f, 181.7f, 300.2f}) {
        // A fresh harness for each angle leaves no earlier ball or ring in the world to disturb
        // the shot.
        Harness h;
        h.create("ring")->add<ArcCollider>(400.0f, 20.0f, 0.0f, 360.0f);
        SceneObject* b = h.create("ball");
        b->add<Body>(BodyType::Dynamic)->setVelocity(rotated({1500, 0}, angle));
        b->add<CircleCollider>(10.0f);
        // At 1500 units/s this is 600 units of path: 380 out to the rim (390 less the radius of
        // 10) and some 220 back, leaving the ball about 160 from the centre on the side it was
        // shot to. Past 0.5 s it would cross the centre and the dot product below would flip to
        // +1, so the time must change with the radius or the speed.
        h.run(0.4);
        const Vec2 v = b->get<Body>()->velocity(), p = b->position();
        // Nothing may be lost or gained in the bounce; the direction is checked apart from the
        // length, on normalized vectors.
        EXPECT_NEAR(v.length(), 1500.0f, 1.0f) << "angle " << angle;
        // Coming back along the line it went out on: velocity and position are anti-parallel.
        EXPECT_NEAR(dot(v.normalized(), p.normalized()), -1.0f, 1e-5f) << "angle " << angle;
    }
}

// ---- no tunnelling --------------------------------------------------------------------

struct TunnelCase {
    float speed;
    float angle;  // of the ball's flight, degrees from +x
    // Also shifts the limit the test checks, since the ball's centre must stop a radius short of
    // the wall.
    float radius;
};

class NoTunnelling : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// The wall's near face is at x 298 and it reaches 1000 units up and down. The steepest shot, at
// -70 degrees, is about 800 units down when it arrives, so it still meets the wall and does not
// pass below its end.
TEST_P(NoTunnelling, ThinWallStopsAFastSmallBall) {
    const TunnelCase c = GetParam();
    // 4 units thick: a ball at 9000 units/s moves 150 units a frame.
    wall("wall", {300, 0}, {4, 2000});
    SceneObject* b = ball("ball", {0, 0}, rotated({c.speed, 0}, c.angle), c.radius);
    // Thirty frames are half a second, enough for the slowest approach: 1000 units/s needs about
    // 18 frames for its 290 units.
    for (int i = 0; i < 30; ++i) {
        h.frame();
        // Checked each frame rather than at the end, so that a ball which went through is caught
        // at the frame it happened. The one unit of slack allows for the small overlap a solver
        // leaves at a touch.
        ASSERT_LT(b->position().x, 298.0f - c.radius + 1.0f) << "through the wall at frame " << i;
    }
    // Staying in front of the wall is not enough, because a ball stuck to it would pass the check
    // above as well.
    EXPECT_LT(b->get<Body>()->velocity().x, 0.0f) << "bounced back";
}

INSTANTIATE_TEST_SUITE_P(Physics, NoTunnelling,
                         ::testing::Values(TunnelCase{1000, 0, 8}, TunnelCase{5000, 0, 8},
                                           TunnelCase{5000, 45, 8}, TunnelCase{5000, -70, 8},
                                           TunnelCase{9000, 20, 5}, TunnelCase{5000, 0, 3}));

// The harder case for tunnelling, as both sides move: the ball covers about 83 units a frame while
// the ring, 4 units thick, turns 12 degrees a frame. Two seconds give room for many bounces.
TEST_F(PhysicsTest, FastBallStaysInsideAFastThinSpinningRing) {
    SceneObject* ring = h.create("ring");
    ring->add<ArcCollider>(300.0f, 4.0f, 0.0f, 360.0f);
    ring->add<Spinner>(720.0f);
    SceneObject* b = ball("ball", {0, 0}, rotated({5000, 0}, 33.0f), 6.0f);
    for (int i = 0; i < 120; ++i) {
        h.frame();
        // 298 is the inner face, so this fails when the ball's centre reaches the band, even if it
        // has not yet come out on the far side.
        ASSERT_LT(b->position().length(), 298.0f) << "out of the ring at frame " << i;
    }
}

// ---- contact delivery -----------------------------------------------------------------

TEST_F(PhysicsTest, HelloContactReachesBothObjectsOnceWithOppositeNormals) {
    // Both listeners write to this one log, which is what makes the order between the two sides
    // visible in joined().
    ContactLog log;
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    w->add<Listener>(log);
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->add<Listener>(log);
    // The ball touches after 170 units, about 0.14 s, and then flies back with nothing else to
    // hit, so the rest of the run would expose a repeated report.
    h.run(0.5);
    // The wall's collider was enabled first, so its side hears first.
    EXPECT_EQ(log.joined(), "wall<-ball ball<-wall");
    // Has to stop the test on failure, since the lines below index both entries. Entry 0 is what
    // the wall heard and entry 1 what the ball heard.
    ASSERT_EQ(log.contacts.size(), 2u);
    EXPECT_NEAR(log.contacts[1].normal.x, 1.0f, 1e-3f) << "from the ball towards the wall";
    EXPECT_NEAR(log.contacts[0].normal.x, -1.0f, 1e-3f);
    // The wall's near face: its centre at 200 less half its width of 20.
    EXPECT_NEAR(log.contacts[1].point.x, 190.0f, 2.0f);
    // In each report the collider is the hearer's own and otherCollider the one it met, so the two
    // sides get them swapped, as they get the normal reversed.
    EXPECT_EQ(log.contacts[1].collider, b->get<Collider>());
    EXPECT_EQ(log.contacts[1].otherCollider, w->get<Collider>());
    EXPECT_FALSE(log.contacts[1].sensor);
}

// The same meeting as in the test above with the ball made first. The expected order swaps too,
// which shows that neither being the wall nor being the moving side decides who hears first.
TEST_F(PhysicsTest, OrderFollowsEnablingOrderNotCreationSide) {
    ContactLog log;
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->add<Listener>(log);
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    w->add<Listener>(log);
    h.run(0.5);
    EXPECT_EQ(log.joined(), "ball<-wall wall<-ball");
}

// The ball travels 600 units in the run, through the sensor and well out of it again, so a single
// entry means that neither the time spent inside nor the leaving adds a report here.
TEST_F(PhysicsTest, SensorReportsAnOverlapAndDeflectsNothing) {
    ContactLog log;
    SceneObject* s = h.create("sensor");
    s->setPosition({200, 0});
    s->add<CircleCollider>(30.0f)->setSensor(true);
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->add<Listener>(log);
    h.run(0.5);
    ASSERT_EQ(log.contacts.size(), 1u);
    EXPECT_TRUE(log.contacts[0].sensor);
    // A far tighter tolerance than a bounce test could use: the sensor must leave the velocity as
    // it was, not merely let the ball by.
    EXPECT_NEAR(b->get<Body>()->velocity().x, 1200.0f, 1e-2f);
    EXPECT_NEAR(b->get<Body>()->velocity().y, 0.0f, 1e-3f);
}

// The bumper has a collider but no Body, so it belongs to the ball's body. A hit on it is told
// first to the object with the collider and then to the object with the Body.
TEST_F(PhysicsTest, ContactOfAChildColliderAlsoReachesItsBodyObject) {
    ContactLog log;
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    b->add<Listener>(log);
    SceneObject* bumper = h.create("bumper", b);
    bumper->setLocalPosition({0, 0});
    // The ball's own circle has a radius of 20, so the bumper meets the wall at a distance of 25
    // and turns the body round before the smaller circle can touch. That is why there is one pair
    // of lines and not two.
    bumper->add<CircleCollider>(25.0f);
    bumper->add<Listener>(log);
    h.run(0.5);
    (void)w;
    EXPECT_EQ(log.joined(), "bumper<-wall ball<-wall") << "the bumper is the bigger shape, it touches first";
}

// Which handlers destroy what during the contact. The flags combine freely; with all of them set,
// the point is asked to be destroyed by both sides.
struct HandlerCase {
    const char* name;
    bool ballDestroysPoint;
    bool pointDestroysItself;
    bool ballDestroysItself;
};

class DestroyingHandlers : public PhysicsTest, public ::testing::WithParamInterface<HandlerCase> {};

// Destruction asked for in a handler is deferred, so the side that hears second still gets its
// contact, with a usable other object, even when the first side has just destroyed itself.
TEST_P(DestroyingHandlers, EachSideHearsOnceAndNothingBreaks) {
    const HandlerCase c = GetParam();
    ContactLog log;
    SceneObject* point = h.create("point");
    point->setPosition({200, 0});
    point->add<CircleCollider>(20.0f);
    // Listener writes the contact to the log and react adds the behaviour of the case, so the log
    // shows who heard whatever the handler does.
    point->add<Listener>(log)->react = [&](Listener& self, const Contact&) {
        if (c.pointDestroysItself) self.runtime().destroy(&self.object());
    };
    SceneObject* b = ball("ball", {0, 0}, {1500, 0});
    b->add<Listener>(log)->react = [&](Listener& self, const Contact& k) {
        if (c.ballDestroysPoint) self.runtime().destroy(k.other);
        if (c.ballDestroysItself) self.runtime().destroy(&self.object());
    };
    // The raw pointers may dangle after the run. A Ref compares equal to null once its object is
    // destroyed, so the checks below go through these.
    Ref<SceneObject> pointRef(point), ballRef(b);
    h.run(0.5);
    // The same two lines in all the cases: the point's collider was enabled first, and no
    // destruction silences the ball.
    EXPECT_EQ(log.joined(), "point<-ball ball<-point");
    EXPECT_EQ(pointRef == nullptr, c.ballDestroysPoint || c.pointDestroysItself);
    EXPECT_EQ(ballRef == nullptr, c.ballDestroysItself);
    h.run(0.5);  // the world carries on with what is left
    // Still the two lines from before: what is left of the pair must not hear a contact with
    // something that is gone.
    EXPECT_EQ(log.lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Physics, DestroyingHandlers,
                         ::testing::Values(HandlerCase{"BallTakesPoint", true, false, false},
                                           HandlerCase{"PointTakesItself", false, true, false},
                                           HandlerCase{"BallTakesItself", false, false, true},
                                           HandlerCase{"Everything", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart to destroying in a handler: setActive(false) takes effect at once, between the
// two deliveries of the same contact, while a destroyed object still hears.
TEST_F(PhysicsTest, HandlerThatDeactivatesTheOtherSideSilencesIt) {
    ContactLog log;
    // The ball's collider is enabled first, so it hears first and hides the point.
    SceneObject* b = ball("ball", {0, 0}, {1500, 0});
    b->add<Listener>(log)->react = [](Listener&, const Contact& k) { k.other->setActive(false); };
    SceneObject* point = h.create("point");
    point->setPosition({200, 0});
    point->add<CircleCollider>(20.0f);
    point->add<Listener>(log);
    h.run(0.5);
    EXPECT_EQ(log.joined(), "ball<-point") << "an object deactivated by the first handler hears nothing";
}

// The handler runs while contacts are being delivered, so this covers adding a Body and a collider
// to the world at that moment.
TEST_F(PhysicsTest, HandlerCanCreateABodyThatFliesFromTheNextStep) {
    ContactLog log;
    wall("wall", {200, 0}, {20, 400});
    SceneObject* b = ball("ball", {0, 0}, {1500, 0});
    Ref<SceneObject> spawned;
    b->add<Listener>(log)->react = [&](Listener& self, const Contact&) {
        // Spawns on the first contact and ignores later ones, so there is one object to follow.
        if (spawned) return;
        SceneObject* o = self.runtime().create("spawned");
        // Far below the ball's path along y 0, so that nothing touches the new body and its speed
        // stays as given.
        o->setPosition({0, -300});
        auto* body = o->add<Body>(BodyType::Dynamic);
        body->setVelocity({0, -600});
        o->add<CircleCollider>(10.0f);
        spawned = o;
    };
    h.run(0.5);
    ASSERT_TRUE(spawned);
    // The hit comes after about 0.11 s, which leaves the new body nearly 0.4 s at 600 units/s.
    // Having gone 10 units is ample proof that it flies.
    EXPECT_LT(spawned->position().y, -310.0f);
    EXPECT_NEAR(spawned->get<Body>()->velocity().y, -600.0f, 1e-2f);
}

// One touch of two colliders is one contact, however many Box2D pieces either is made of.
// A ball from the centre of a ring touches two pieces at once near every seam of the ring.
TEST_F(PhysicsTest, ABallHittingARingNearItsSeamsHearsOneContactPerTouch) {
    ContactLog log;
    SceneObject* ring = h.create("trap");
    ring->add<ArcCollider>(300.0f, 20.0f, 0.0f, 360.0f);
    int doubled = 0;
    // Tenths of a degree from 0 to 8 make 81 shots, close enough together to strike on a seam,
    // just beside one and in the middle of a piece.
    for (int tenth = 0; tenth <= 80; ++tenth) {
        const float angle = 0.1f * static_cast<float>(tenth);
        SceneObject* b = ball("ball", {0, 0}, rotated({2000, 0}, angle));
        b->add<Listener>(log);
        // Drops whatever the previous ball heard, so that both the loop below and the count see
        // this shot alone.
        log.contacts.clear();
        // Stops after the first frame that delivered anything. The ball needs 270 units at about
        // 33 a frame, some 9 frames, so 20 leave a margin. A second entry can then come only from
        // that same frame.
        for (int frame = 0; frame < 20 && log.contacts.empty(); ++frame) h.frame();
        SCOPED_TRACE("angle " + std::to_string(angle));
        // Guards front() below, and ends the test if a shot met nothing.
        ASSERT_FALSE(log.contacts.empty());
        // Counted over all the shots and judged once after the loop, so a failure tells how many
        // angles are affected.
        doubled += log.contacts.size() > 1;
        const Contact& c = log.contacts.front();
        const Vec2 out = rotated({1, 0}, angle);
        EXPECT_NEAR(c.point.length(), 290.0f, 2.0f) << "where the ball's rim meets the ring";
        EXPECT_NEAR(dot(c.normal, out), 1.0f, 0.01f) << "from the ball towards the ring";
        // The velocity from before the bounce. Taken after the solver had run, it would point back
        // inwards and the dot product would be negative.
        EXPECT_NEAR(dot(c.velocity, out), 2000.0f, 1.0f) << "the ball's velocity as it arrived";
        EXPECT_NEAR(c.otherVelocity.length(), 0.0f, 1e-3f);
        h.runtime().destroy(b);
        // Carries out the destruction, so that the next ball does not start in a world that still
        // holds this one.
        h.frame();
    }
    EXPECT_EQ(doubled, 0) << "shots that heard two contacts for one touch";
}

// A ball running along the ring passes from piece to piece. Contacts are counted per pair of
// colliders, so passing a seam must not look like a new touch.
TEST_F(PhysicsTest, SlidingAlongARingIsNotAContactPerSeam) {
    ContactLog log;
    SceneObject* ring = h.create("ring");
    auto* arc = ring->add<ArcCollider>(300.0f, 20.0f, 0.0f, 360.0f);
    // With no bounce and no friction on either side, the ball neither hops off the ring nor loses
    // speed along it, so it keeps sliding for the whole run.
    arc->setRestitution(0.0f);
    arc->setFriction(0.0f);
    // Inside the ring and running along it: the ring holds it on a circle.
    SceneObject* b = ball("ball", {0, -268}, {1000, 0});
    b->get<Collider>()->setRestitution(0.0f);
    b->get<Collider>()->setFriction(0.0f);
    b->add<Listener>(log);
    h.run(2.0);
    EXPECT_NEAR(b->position().length(), 270.0f, 2.0f) << "it stays on the ring";
    // The solver lets go of it now and then for a step, and that is a new touch; a contact
    // per piece it crosses is not.
    const float seams =
        2000.0f / 270.0f * kRadToDeg / 360.0f * static_cast<float>(world().fixtureCount(*arc));
    // In two seconds the ball slides 2000 units on a circle of radius 270, about 424 degrees or
    // 1.18 turns. A ring of 100 pieces would give about 118 seams, and the check would then allow
    // 11 contacts: fewer than one for every ten pieces crossed.
    EXPECT_LT(static_cast<float>(log.contacts.size()) * 10.0f, seams) << log.contacts.size() << " contacts";
}

// ---- activation -----------------------------------------------------------------------

TEST_F(PhysicsTest, DeactivatedWallLetsBallsThroughUntilActiveAgain) {
    SceneObject* w = wall("wall", {200, 0}, {20, 400});
    SceneObject* b = ball("ball", {0, 0}, {1200, 0});
    // Before the first frame, so the ball does not meet the wall at any time in the first run.
    w->setActive(false);
    h.run(0.5);
    EXPECT_GT(b->position().x, 400.0f) << "straight through the inactive wall";
    EXPECT_EQ(world().bodyCount(), 1u) << "only the ball's body is left";

    // Only the place is reset. The velocity is still the 1200 it flew through with, so the second
    // run repeats the first with the wall present.
    b->setPosition({0, 0});
    w->setActive(true);
    h.run(0.5);
    EXPECT_LT(b->position().x, 190.0f);
    EXPECT_LT(b->get<Body>()->velocity().x, 0.0f);
}

// The velocity belongs to the Body component and outlasts the time it is disabled. At 600 units/s
// a frame is 10 units, so the ball goes from 10 to 20 in the first frame after its return.
TEST_F(PhysicsTest, DisabledBodyKeepsItsVelocityForWhenItReturns) {
    SceneObject* b = ball("ball", {0, 0}, {600, 0});
    h.frame();
    b->get<Body>()->setEnabled(false);
    h.frames(10);
    // Without its Body the collider is a wall that follows the object; the object stays.
    EXPECT_NEAR(b->position().x, 10.0f, 0.1f);
    b->get<Body>()->setEnabled(true);
    h.frame();
    EXPECT_NEAR(b->position().x, 20.0f, 0.1f);
    EXPECT_NEAR(b->get<Body>()->velocity().x, 600.0f, 1e-2f);
}

TEST_F(PhysicsTest, NothingMovesWhileTimeStands) {
    SceneObject* b = ball("ball", {0, 0}, {600, 0});
    h.frame();
    const Vec2 before = b->position();
    h.runtime().time().setTimeScale(0.0f);
    h.frames(30);
    // Compared exactly, not within a tolerance: at time scale 0 there must be no step at all, not
    // even a tiny one.
    EXPECT_EQ(b->position(), before);
    h.runtime().time().setTimeScale(2.0f);
    h.frame();
    EXPECT_NEAR(b->position().x, before.x + 20.0f, 0.05f) << "a double frame sub-steps to the same path";
}

// ---- bodies that go with their components ---------------------------------------------

struct RemovalCase {
    const char* name;
    bool ownBody;  // the object carries a static Body besides its collider
    std::function<void(Harness&, SceneObject&)> remove;
    // How many bodies remain after remove. It is 1 where either the Body or the collider is left
    // on the object, since each of them keeps a body alive by itself.
    size_t bodiesLeft;
    std::function<void(SceneObject&)> restore;  // empty: removed for good
};

class Removals : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

// Each case removes part of the object or all of it, checks what is left and, where it can be
// undone, moves the object while the part is missing and puts the part back.
TEST_P(Removals, TakeTheBodyAlongAndRestoreItWhereTheObjectIs) {
    const RemovalCase& rc = GetParam();
    SceneObject* o = h.create("thing");
    if (rc.ownBody) o->add<Body>(BodyType::Static);
    o->add<CircleCollider>(50.0f);
    h.frame();
    ASSERT_EQ(world().bodyCount(), 1u);

    rc.remove(h, *o);
    h.frames(2);  // a destruction is carried out at the end of its frame
    EXPECT_EQ(world().bodyCount(), rc.bodiesLeft);
    // The world's own count and Box2D's must agree. A body dropped from the world's records but
    // left in Box2D would show up only here.
    EXPECT_EQ(world().box2d().GetBodyCount(), static_cast<int>(rc.bodiesLeft));
    // Must come before o is used again: in some of the cases without a restore, the object itself
    // has been destroyed.
    if (!rc.restore) return;

    // Moved while something is missing, so a body restored at the place it was removed from would
    // fail the position check.
    o->setPosition({300, 0});
    rc.restore(*o);
    h.frames(2);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().box2d().GetBodyCount(), 1);
    b2Body* body = bodyOf(o);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetPosition().x * physics::kUnitsPerMetre, 300.0f, 0.01f);
    // With a Body the type is the one it asks for; a collider without one gets a kinematic body
    // that follows its object. This also shows that the returning Body took the collider back.
    EXPECT_EQ(body->GetType(), rc.ownBody ? b2_staticBody : b2_kinematicBody);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Removals,
    ::testing::Values(
        RemovalCase{"ColliderDisabled", false,
                    [](Harness&, SceneObject& o) { o.get<Collider>()->setEnabled(false); }, 0,
                    [](SceneObject& o) { o.get<Collider>()->setEnabled(true); }},
        RemovalCase{"ObjectDeactivated", false, [](Harness&, SceneObject& o) { o.setActive(false); }, 0,
                    [](SceneObject& o) { o.setActive(true); }},
        RemovalCase{"ColliderDestroyed", false,
                    [](Harness& h, SceneObject& o) { h.runtime().destroy(o.get<Collider>()); }, 0, nullptr},
        RemovalCase{"ObjectDestroyed", false, [](Harness& h, SceneObject& o) { h.runtime().destroy(&o); }, 0,
                    nullptr},
        // The Body stays, shapeless, until its collider returns.
        RemovalCase{"ColliderOfABodyDisabled", true,
                    [](Harness&, SceneObject& o) { o.get<Collider>()->setEnabled(false); }, 1,
                    [](SceneObject& o) { o.get<Collider>()->setEnabled(true); }},
        // The collider falls back to a body of its own, which goes when the Body returns.
        RemovalCase{"BodyDisabled", true, [](Harness&, SceneObject& o) { o.get<Body>()->setEnabled(false); },
                    1, [](SceneObject& o) { o.get<Body>()->setEnabled(true); }},
        RemovalCase{"BodyDestroyed", true,
                    [](Harness& h, SceneObject& o) { h.runtime().destroy(o.get<Body>()); }, 1, nullptr},
        RemovalCase{"ObjectWithABodyDestroyed", true,
                    [](Harness& h, SceneObject& o) { h.runtime().destroy(&o); }, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects made and destroyed by the dozen, as stages are rebuilt: new objects often land
// where old ones were in memory, and must not pick up what those left behind.
TEST_F(PhysicsTest, ChurnKeepsTheBodyCountBoundedAndEveryBodyAtItsObject) {
    SceneObject* stage = h.create("stage");
    stage->setPosition({0, -500});
    // Holds one body through the whole test, with or without pieces attached, which is the extra
    // one in the counts below.
    stage->add<Body>(BodyType::Kinematic);
    std::vector<SceneObject*> live;
    for (int round = 0; round < 60; ++round) {
        SceneObject* o = h.create("piece " + std::to_string(round));
        // Ten columns, 60 units apart, for circles of radius 10, so no two pieces touch.
        o->setPosition({static_cast<float>(round % 10) * 60.0f, static_cast<float>(round / 10) * 60.0f});
        o->add<CircleCollider>(10.0f);
        // Three ways for a piece to get its body: a collider alone, a static Body of its own, or a
        // stay in the stage's body before leaving it.
        switch (round % 3) {
            case 0:
                break;
            case 1:
                o->add<Body>(BodyType::Static);
                break;
            case 2:
                // Joins the stage's body, then moves out to one of its own.
                o->setParent(stage);
                // Without this frame the piece would be back outside before the world had seen it
                // under the stage, and there would be no move between bodies to test.
                h.frame();
                o->setParent(nullptr);
                break;
        }
        live.push_back(o);
        // Keeps three pieces alive. Round 3 makes a fourth, so the piece of round 0 goes, and from
        // then on each round creates one and destroys the oldest.
        if (live.size() > 3) {
            h.runtime().destroy(live.front());
            live.erase(live.begin());
        }
        // The destruction is carried out here; counted before this frame, the dying piece could
        // still have its body.
        h.frame();

        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(world().bodyCount(), live.size() + 1) << "one body per piece, and the stage's";
        ASSERT_EQ(world().box2d().GetBodyCount(), static_cast<int>(live.size() + 1));
        for (SceneObject* p : live) {
            b2Body* body = bodyOf(p);
            ASSERT_NE(body, nullptr) << p->name();
            EXPECT_NEAR(body->GetPosition().x * physics::kUnitsPerMetre, p->position().x, 0.01f) << p->name();
            EXPECT_NEAR(body->GetPosition().y * physics::kUnitsPerMetre, p->position().y, 0.01f) << p->name();
        }
    }
    EXPECT_FALSE(h.logContains("error")) << "nothing stale was left to be found";
}

// ---- kinematic follow -----------------------------------------------------------------

TEST_F(PhysicsTest, KinematicWallIsDrivenNotTeleported) {
    SceneObject* w = wall("wall", {0, 0}, {20, 200});
    // The body is made during a frame, so there is none to fetch before this one.
    h.frame();
    b2Body* body = bodyOf(w);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    for (int i = 0; i < 5; ++i) {
        // Ten units and three degrees a frame, at 60 frames a second, are the 600 units/s and 180
        // degrees/s expected of the body. It needs that velocity to push what it meets, and it
        // must also arrive exactly where the object is.
        w->setPosition(w->position() + Vec2{10, 0});
        w->rotate(3.0f);
        h.frame();
        EXPECT_NEAR(body->GetLinearVelocity().x * physics::kUnitsPerMetre, 600.0f, 0.5f);
        EXPECT_NEAR(body->GetAngularVelocity() * kRadToDeg, 180.0f, 0.1f);
        EXPECT_NEAR(body->GetPosition().x * physics::kUnitsPerMetre, w->position().x, 0.01f);
        EXPECT_NEAR(body->GetAngle() * kRadToDeg, w->rotation(), 0.01f);
    }
    // A jump no wall makes on purpose is a placement, not a push.
    w->setPosition({0, 900});
    h.frame();
    EXPECT_NEAR(body->GetPosition().y * physics::kUnitsPerMetre, 900.0f, 0.01f);
    // Driven like the steps above, a jump of 900 units in one frame would give the wall 54000
    // units/s, and a ball touching it would be flung away. Placed, it has exactly no velocity.
    EXPECT_EQ(body->GetLinearVelocity().Length(), 0.0f);
}

// The ball rests with 30 units between its rim and the wall's face, so the wall reaches it in the
// third frame. A wall that was merely teleported would pass into the ball without handing it any
// speed.
TEST_F(PhysicsTest, MovingWallPushesABallItReaches) {
    SceneObject* w = wall("wall", {0, 0}, {20, 200});
    SceneObject* b = ball("ball", {60, 0}, {0, 0});
    for (int i = 0; i < 30; ++i) {
        w->setPosition(w->position() + Vec2{10, 0});
        h.frame();
        // At a clean touch the centres are 30 apart, 10 for half the wall and 20 for the ball, so
        // this tolerates an overlap of less than 10 units.
        ASSERT_GT(b->position().x, w->position().x + 20.0f) << "the wall passed the ball at frame " << i;
    }
    EXPECT_GT(b->get<Body>()->velocity().x, 600.0f) << "bounced off a wall moving at 600";
}

TEST_F(PhysicsTest, CodeMovingADynamicBodyPutsItThere) {
    SceneObject* b = ball("ball", {0, 0}, {600, 0});
    h.frame();
    b->setPosition({-500, 100});
    h.frame();
    // One frame of flight from the new place: -500 plus 10. The velocity survives being moved by
    // code.
    EXPECT_NEAR(b->position().x, -490.0f, 0.05f);
    EXPECT_NEAR(b->position().y, 100.0f, 0.05f);
}

TEST_F(PhysicsTest, BallUnderATurningParentFliesStraightButCodeCanStillPlaceIt) {
    SceneObject* stage = h.create("stage");
    stage->add<Spinner>(90.0f);
    SceneObject* b = h.create("ball", stage);
    auto* body = b->add<Body>(BodyType::Dynamic);
    body->setVelocity({600, 0});
    b->add<CircleCollider>(10.0f);
    // The parent turns 45 degrees in this time. A ball carried along would be well off the x axis
    // by now.
    h.run(0.5);
    EXPECT_NEAR(b->position().x, 300.0f, 0.5f);
    EXPECT_NEAR(b->position().y, 0.0f, 0.5f) << "the parent's turn does not carry it";
    // The parent sits at the origin, so this puts the ball there in world terms too. The 10 units
    // checked next are one more frame of flight.
    b->setLocalPosition({0, 0});
    h.frame();
    EXPECT_NEAR(b->position().length(), 10.0f, 0.5f);
}

// The world skips objects that did not move; whatever moves above an object, however far up,
// must still reach its body, and a Body that comes or goes above a collider must take it.
TEST_F(PhysicsTest, MovesFarAboveAColliderReachItsBodyAndBodiesThatComeAndGoTakeItOver) {
    SceneObject* top = h.create("top");
    SceneObject* middle = h.create("middle", top);
    SceneObject* wallObject = h.create("wall", middle);
    wallObject->setLocalPosition({100, 0});
    wallObject->add<BoxCollider>(Vec2{20, 200});
    SceneObject* post = h.create("post", middle);
    post->setLocalPosition({-100, 0});
    post->add<Body>(BodyType::Static);
    post->add<CircleCollider>(10.0f);
    // Several still frames first, so that the objects count as unmoved when the change above them
    // comes.
    h.frames(3);
    b2Body* wallBody = bodyOf(wallObject);
    ASSERT_NE(wallBody, nullptr);

    // Neither the wall nor the post is touched, only objects above them. The quarter turn takes
    // the wall from (100, 0) to (0, 100) and the post from (-100, 0) to (0, -100); the 50 added by
    // the top makes them 150 and -50.
    top->setPosition({0, 50});
    middle->setLocalRotation(90.0f);
    h.frame();
    EXPECT_NEAR(wallBody->GetPosition().y * physics::kUnitsPerMetre, 150.0f, 0.5f) << "driven after the move";
    EXPECT_NEAR(bodyOf(post)->GetPosition().y * physics::kUnitsPerMetre, -50.0f, 0.01f)
        << "a static body is put";
    // The wall was given a velocity to reach its new place. Unless that is cleared when the object
    // stops, the body would drift on past it.
    h.frames(3);
    EXPECT_NEAR(wallBody->GetLinearVelocity().Length(), 0.0f, 1e-3f) << "and stands once its object does";

    // A Body added above takes the collider; removed again, the collider follows on its own.
    auto* body = middle->add<Body>(BodyType::Kinematic);
    h.frame();
    // From here on wallBody serves as an address to compare with and is not followed, since the
    // body it named is gone once the collider has joined the middle's.
    EXPECT_NE(bodyOf(wallObject), wallBody);
    EXPECT_EQ(world().bodyCount(), 2u) << "the middle's and the post's";
    h.runtime().destroy(body);
    // The Body goes at the end of the first frame, so the collider gets its own body in the
    // second.
    h.frames(2);
    ASSERT_NE(bodyOf(wallObject), nullptr);
    EXPECT_EQ(bodyOf(wallObject)->GetType(), b2_kinematicBody);
    EXPECT_NEAR(bodyOf(wallObject)->GetPosition().y * physics::kUnitsPerMetre, 150.0f, 0.5f);
}

// ---- shapes ---------------------------------------------------------------------------

TEST_F(PhysicsTest, ChildCollidersJoinTheBodyAboveAndMoveOutWithTheirObject) {
    SceneObject* stage = h.create("stage");
    stage->add<Body>(BodyType::Kinematic);
    SceneObject* a = h.create("a", stage);
    a->setLocalPosition({100, 0});
    a->add<CircleCollider>(10.0f);
    SceneObject* b = h.create("b", stage);
    b->setLocalPosition({-100, 0});
    b->add<BoxCollider>(Vec2{20, 20});
    h.frame();
    EXPECT_EQ(bodyOf(a), bodyOf(b));
    EXPECT_EQ(world().bodyCount(), 1u);
    // The body carries the box as well, and the order of its fixtures is no part of the test, so
    // the circle is looked up by type.
    b2Fixture* circle = bodyOf(a)->GetFixtureList();
    while (circle && circle->GetType() != b2Shape::e_circle) circle = circle->GetNext();
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(static_cast<b2CircleShape*>(circle->GetShape())->m_p.x * physics::kUnitsPerMetre, 100.0f,
                1e-3f)
        << "placed in the body's frame";

    // Leaves the body it shared, so the collider needs one of its own; going back below must
    // remove that one again.
    a->setParent(nullptr);
    h.frame();
    EXPECT_NE(bodyOf(a), bodyOf(b));
    EXPECT_EQ(bodyOf(a)->GetType(), b2_kinematicBody);
    EXPECT_EQ(world().bodyCount(), 2u);

    a->setParent(stage);
    h.frame();
    EXPECT_EQ(bodyOf(a), bodyOf(b));
    EXPECT_EQ(world().bodyCount(), 1u) << "the collider's own body went when it left";
}

TEST_F(PhysicsTest, ScalingAnObjectRebuildsItsShapes) {
    SceneObject* parent = h.create("parent");
    SceneObject* o = h.create("o", parent);
    o->add<CircleCollider>(10.0f);
    h.frame();
    // Follows the body to its fixture anew at each call, because a rebuild replaces the fixture
    // and a kept pointer would dangle.
    auto radius = [&] { return bodyOf(o)->GetFixtureList()->GetShape()->m_radius * physics::kUnitsPerMetre; };
    EXPECT_NEAR(radius(), 10.0f, 1e-4f);
    // Set on the parent, so the scale that counts is that of the whole chain: 10 becomes 30, and
    // after the radius is set to 5 it becomes 15. The collider's own radius stays in unscaled
    // units.
    parent->setLocalScale({3, 3});
    h.frame();
    EXPECT_NEAR(radius(), 30.0f, 1e-4f);
    o->get<CircleCollider>()->setRadius(5.0f);
    h.frame();
    EXPECT_NEAR(radius(), 15.0f, 1e-4f);
}

struct BadShape {
    const char* name;
    std::function<void(SceneObject&)> add;
    // A part of the expected log line, enough to tell which complaint was made.
    const char* logged;
};

class BadShapes : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapes, AreLoggedOnceAndLeaveNoShape) {
    SceneObject* o = h.create("odd");
    GetParam().add(*o);
    // More than one frame, because a shape that cannot be built stays that way, and must not fill
    // the log with the same line frame after frame.
    h.frames(3);
    int lines = 0;
    for (auto& l : h.log()) lines += l.find(GetParam().logged) != std::string::npos;
    EXPECT_EQ(lines, 1) << "log: " << (h.log().empty() ? "" : h.log().back());
    EXPECT_EQ(world().fixtureCount(*o->get<Collider>()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadShapes,
    ::testing::Values(
        BadShape{"ZeroRadius", [](SceneObject& o) { o.add<CircleCollider>(0.0f); }, "positive radius"},
        BadShape{"NanRadius", [](SceneObject& o) { o.add<CircleCollider>(std::nanf("")); },
                 "positive radius"},
        BadShape{"FlatBox",
                 [](SceneObject& o) {
                     // One side is positive, so checking the width alone would let this box
                     // through.
                     o.add<BoxCollider>(Vec2{10, 0});
                 },
                 "positive size"},
        BadShape{"TinyBox",
                 [](SceneObject& o) {
                     // Positive on both sides, unlike the flat box, yet still refused, with a
                     // message of its own.
                     o.add<BoxCollider>(Vec2{0.2f, 0.2f});
                 },
                 "too small"},
        BadShape{"TwoPoints",
                 [](SceneObject& o) {
                     o.add<PolygonCollider>(std::vector<Vec2>{{0, 0}, {10, 0}});
                 },
                 "3 distinct"},
        BadShape{"Bowtie",
                 [](SceneObject& o) {
                     // Four distinct points, so their number is fine; the edges from (0, 0) to
                     // (100, 100) and from (100, 0) to (0, 100) cross at (50, 50).
                     o.add<PolygonCollider>(std::vector<Vec2>{{0, 0}, {100, 100}, {100, 0}, {0, 100}});
                 },
                 "crosses itself"},
        BadShape{"Collinear",
                 [](SceneObject& o) {
                     // Three different points that enclose no area. The one in the middle adds no
                     // corner, so the complaint is the same as for two points.
                     o.add<PolygonCollider>(std::vector<Vec2>{{0, 0}, {50, 0}, {100, 0}});
                 },
                 "3 distinct"},
        BadShape{"ArcNoSweep", [](SceneObject& o) { o.add<ArcCollider>(100.0f, 10.0f, 0.0f, 0.0f); },
                 "sweep of 0"},
        BadShape{"ArcNoThickness", [](SceneObject& o) { o.add<ArcCollider>(100.0f, 0.0f); },
                 "positive radius"},
        BadShape{"ScaledAway",
                 [](SceneObject& o) {
                     // The radius of 10 is valid by itself; the zero scale in x is what leaves no
                     // shape.
                     o.setLocalScale({0, 1});
                     o.add<CircleCollider>(10.0f);
                 },
                 "scaled to nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FixedShapeStopsBeingLoggedAndCollides) {
    SceneObject* o = h.create("o");
    auto* c = o->add<CircleCollider>(-1.0f);
    h.frame();
    EXPECT_EQ(world().fixtureCount(*c), 0u);
    // The object and its collider stay the same. Changing the radius is enough to have the shape
    // tried again in the next frame.
    c->setRadius(12.0f);
    h.frame();
    EXPECT_EQ(world().fixtureCount(*c), 1u);
}

// Points inside the union of the pieces, and outside, decide whether a decomposition is right.
bool insidePieces(const std::vector<std::vector<Vec2>>& pieces, Vec2 p) {
    for (auto& piece : pieces) {
        bool in = true;
        for (size_t i = 0; i < piece.size() && in; ++i) {
            // The remainder closes the outline, joining the last corner to the first.
            const Vec2 a = piece[i], b = piece[(i + 1) % piece.size()];
            in = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0;
        }
        if (in) return true;
    }
    return false;
}

TEST(ColliderGeometry, ConcaveOutlinesAreCutIntoConvexPiecesThatCoverThem) {
    // An L, clockwise, and a 12-corner convex outline that must be split for Box2D.
    const std::vector<Vec2> ell{{0, 0}, {0, 100}, {30, 100}, {30, 30}, {100, 30}, {100, 0}};
    std::string error;
    auto pieces = physics::convexPieces(ell, error);
    ASSERT_TRUE(error.empty()) << error;
    for (auto& piece : pieces) {
        // The limit on corners that Box2D sets for one polygon.
        EXPECT_LE(piece.size(), size_t{b2_maxPolygonVertices});
        for (size_t i = 0; i < piece.size(); ++i) {
            const Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
            // Strictly positive at every corner, so straight corners and clockwise pieces fail,
            // although the outline went in clockwise. insidePieces relies on this order.
            EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "convex, anticlockwise";
        }
    }
    // One point in the upright of the L and one in its foot; the point in the notch would be
    // covered if the outline were simply wrapped in its convex hull.
    EXPECT_TRUE(insidePieces(pieces, {10, 90}));
    EXPECT_TRUE(insidePieces(pieces, {90, 10}));
    EXPECT_FALSE(insidePieces(pieces, {60, 60})) << "the notch stays empty";

    std::vector<Vec2> round;
    for (int i = 0; i < 12; ++i) round.push_back(rotated({100, 0}, 30.0f * static_cast<float>(i)));
    auto split = physics::convexPieces(round, error);
    ASSERT_TRUE(error.empty()) << error;
    // One cut shares two corners between both halves, 14 in total, which fits into two pieces of
    // at most 8. More pieces would be needless fixtures.
    EXPECT_EQ(split.size(), 2u);
    EXPECT_TRUE(insidePieces(split, {0, 0}));
    EXPECT_TRUE(insidePieces(split, {80, -20}));
}

TEST(ColliderGeometry, ArcIsFineEnoughAndLeavesItsGapOpen) {
    ArcCollider arc(400.0f, 20.0f, 30.0f, 300.0f);  // gap from -30 to 30 degrees
    std::string error;
    // Works on the collider's numbers alone, with no scene object or world behind it.
    auto quads = physics::arcQuads(arc, error);
    ASSERT_TRUE(error.empty());
    // Each straight piece turns through at most a few degrees.
    EXPECT_GE(quads.size(), 300u / 5u);
    EXPECT_TRUE(insidePieces(quads, rotated({400, 0}, 90.0f)));
    // Near two borders at once: one degree past the start of the arc and one unit inside the outer
    // edge at 410. A straight piece of five degrees dips about 0.4 below that edge in its middle,
    // so 409 is still covered.
    EXPECT_TRUE(insidePieces(quads, rotated({409, 0}, 31.0f)));
    EXPECT_FALSE(insidePieces(quads, {400, 0})) << "the gap";
    // The band begins at 390. Pieces filled in towards the centre like slices of a cake would
    // cover this point, and a ball could not be inside the ring.
    EXPECT_FALSE(insidePieces(quads, rotated({380, 0}, 90.0f))) << "inside the band";
}

}  // namespace
