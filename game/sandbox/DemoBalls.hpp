#pragma once
// The demo's little game: a ring with a gap spins, a launcher orbits it, and every shot
// sends a ball at the centre that bounces off the ring and pops the points on it.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

class DemoBalls final : public Component {
public:
    void shoot();

protected:
    void onCreate() override;
    void onFrame() override;

private:
    void placePoints();
    Ref<SceneObject> ring_;
    Ref<SceneObject> launcher_;
    float launcherAngle_ = -90.0f;
};

}  // namespace spin
