#pragma once
// A fired ball: its launch towards the stage centre, its time-out, and the contact rules
// that decide what every touched stage object means. All counters live on the play
// scene's Controller (Controller::instance); the ball keeps one flag of its own.
//
// Contacts are handled one at a time in the engine's delivery order; each sees the
// counters as the previous one left them. The ball is used up on its first contact with a
// counted tag and hears nothing more after that.
#include "platform/Component.hpp"

namespace spin {

class Controller;
class SceneObject;

class ShootBall final : public Component {
public:
    // The ball has not touched anything yet.
    bool check = true;

    // Seconds after its first frame at which a ball that never ended is retired.
    static constexpr float kLifetimeSeconds = 10.0f;

    static void fields(auto& t) {
        t.shown("check", &ShootBall::check);
        t.dumped();
    }

protected:
    void onFirstFrame() override;
    void onContact(const Contact& contact) override;

private:
    // The time-out, a delayed call of that name.
    void DestroyObject();
    void disarm(Controller& c, SceneObject& touched);
    void applyTagRules(Controller& c, SceneObject& touched);
};

}  // namespace spin
