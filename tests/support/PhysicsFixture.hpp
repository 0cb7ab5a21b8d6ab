/*
 * Builds scene objects with bodies and colliders inside a headless engine, which a test then steps
 * through the fixture's harness. Contacts reach a Listener's callback and go into a ContactLog
 * that the test supplies, so one log can gather the contacts of several listeners in arrival
 * order.
 */
#pragma once
// The physics tests' fixture: a harness with balls and walls, a turning component, and a
// listener that notes every contact.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

class Spinner final : public Component {
public:
    explicit Spinner(float degreesPerSecond) : speed_(degreesPerSecond) {}

protected:
    // Scaled by the frame's time, so the turn doesn't depend on frame rate: 90 degrees a second
    // over a 0.5 s frame gives 45.
    void onFrame() override { object().rotate(speed_ * runtime().time().deltaTime()); }

private:
    float speed_;
};

// Notes every contact as "receiver<-other" and runs an optional reaction.
struct ContactLog {
    std::vector<std::string> lines;
    std::vector<Contact> contacts;
    // Puts single spaces between entries: "a<-b" and "b<-a" give "a<-b b<-a", and an empty log
    // gives "".
    std::string joined() const {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

class Listener final : public Component {
public:
    explicit Listener(ContactLog& log) : log_(log) {}
    std::function<void(Listener&, const Contact&)> react;

protected:
    void onContact(const Contact& c) override {
        log_.lines.push_back(object().name() + "<-" + c.other->name());
        log_.contacts.push_back(c);
        // Runs after both records are stored, so a reaction that reads the log finds this contact
        // in it.
        if (react) react(*this, c);
    }

private:
    // Held by reference: the log must outlive any contact this component can still receive.
    ContactLog& log_;
};

class PhysicsTest : public ::testing::Test {
protected:
    SceneObject* ball(const std::string& name, Vec2 at, Vec2 velocity, float radius = 20.0f) {
        SceneObject* o = h.create(name);
        o->setPosition(at);
        auto* body = o->add<Body>(BodyType::Dynamic);
        // Bullet bodies are swept against moving bodies too, so a fast ball doesn't skip through
        // one between steps.
        body->setBullet(true);
        body->setVelocity(velocity);
        o->add<CircleCollider>(radius);
        return o;
    }
    SceneObject* wall(const std::string& name, Vec2 at, Vec2 size, float angle = 0.0f) {
        SceneObject* o = h.create(name);
        o->setPosition(at);
        o->setRotation(angle);
        // Unlike ball(), adds no Body component.
        o->add<BoxCollider>(size);
        return o;
    }
    PhysicsWorld& world() { return h.engine().physics(); }
    // Looks up by collider, so `o` must have one; its result is dereferenced unchecked.
    b2Body* bodyOf(SceneObject* o) { return world().bodyOf(*o->get<Collider>()); }

    Harness h;
};

}  // namespace spin::test
