#pragma once
// A particle emitter: many short-lived sprites from one component, with no scene object per
// particle. Effects (bursts, glows, sparks) are made of it.
//
//   emission    a burst of `burst` particles when it starts, then `rate` a second for
//               `duration` seconds (0: until stop())
//   a particle  starts within `radius` of the emitter, flies at a speed from `speed` in a
//               direction from `angle` (degrees in the emitter's frame, anticlockwise from
//               its x axis), falls by `gravity`, and lives for a time from `lifetime`; over
//               its life its size goes from startSize to endSize and its colour (alpha
//               included) from startColor to endColor
//   space       World: particles stay where they were emitted when the emitter moves on;
//               Local: they move, turn and scale with the emitter
//
// Ranges are picked uniformly per particle from the engine's seeded random numbers, so a run
// with the same seed is the same run. Emitters advance in frame step 6, in game time unless
// realTime is set (a paused game freezes its effects). A start asked for in a frame (play(),
// enabling with playOnEnable) emits at the next step 6, so a copy placed right after it is
// instantiated bursts where it was placed. Disabling or deactivating the emitter clears its
// particles. They are drawn in one run where the emitter stands among its object's
// components (after an Image added before it).
//
// The emitter owns its particles: particles() is valid until the next step 6 or the next
// emit(), clear() or disabling. Every field may be changed at any time, also from any
// callback: the emission fields (rates, ranges, radius) apply to particles emitted from then
// on; gravity, sizes, colours and the sprite to every particle still out; a new space reads
// the particles already out in that space, so set it before they are.
#include <cstdint>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class ParticleSpace { World, Local };

// The most particles one emitter keeps, bursts or emits a second (its fields' bound).
inline constexpr int kMaxParticles = 10000;

struct Particle {
    Vec2 position;  // canvas units: world, or the emitter's frame for Local
    Vec2 velocity;  // units per second, in the same frame
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleEmitter final : public Component {
public:
    // Emission.
    int burst = 0;
    float rate = 0.0f;      // particles per second
    float duration = 0.0f;  // seconds of continuous emission; 0: until stop()
    bool playOnEnable = true;
    int maxParticles = 500;  // the oldest are not replaced: emission waits for room

    // Each particle.
    Range lifetime{1.0f, 1.0f};                // seconds
    Range speed{100.0f, 100.0f};               // units per second
    Range angle{0.0f, 360.0f};                 // degrees
    float radius = 0.0f;                       // spawn disc around the emitter's origin
    Vec2 gravity{};                            // units per second per second
    float startSize = 32.0f, endSize = 32.0f;  // canvas units, edge of the square
    Color startColor{}, endColor{};
    Sprite sprite;  // none: plain squares of the colour
    ParticleSpace space = ParticleSpace::World;
    bool realTime = false;

    static void fields(auto& t) {
        t.field("burst", &ParticleEmitter::burst).within(0, kMaxParticles);
        t.field("rate", &ParticleEmitter::rate).within(0, kMaxParticles, " particles per second");
        t.field("duration", &ParticleEmitter::duration).within(0, bounds::kSeconds, " seconds");
        t.field("maxParticles", &ParticleEmitter::maxParticles).within(0, kMaxParticles);
        t.field("lifetime", &ParticleEmitter::lifetime).within(0, 60, " seconds");
        t.field("speed", &ParticleEmitter::speed).within(-bounds::kExtent, bounds::kExtent);
        t.field("angle", &ParticleEmitter::angle).within(-bounds::kTurns, bounds::kTurns);
        t.field("radius", &ParticleEmitter::radius).within(0, bounds::kExtent);
        t.field("gravity", &ParticleEmitter::gravity).within(-bounds::kExtent, bounds::kExtent);
        t.field("startSize", &ParticleEmitter::startSize).within(0, bounds::kExtent);
        t.field("endSize", &ParticleEmitter::endSize).within(0, bounds::kExtent);
        t.field("startColor", &ParticleEmitter::startColor);
        t.field("endColor", &ParticleEmitter::endColor);
        t.field("sprite", &ParticleEmitter::sprite);
        t.field("space", &ParticleEmitter::space)
            .names({{"World", ParticleSpace::World}, {"Local", ParticleSpace::Local}});
        t.field("playOnEnable", &ParticleEmitter::playOnEnable);
        t.field("realTime", &ParticleEmitter::realTime);
    }

    // Starts emitting afresh (burst, then the rate), also when already emitting.
    void play();
    // Stops emitting; the particles already out live their lives.
    void stop();
    // Emits `count` particles now, whether emitting or not.
    void emit(int count);
    // Removes every particle.
    void clear() { particles_.clear(); }

    bool isEmitting() const { return emitting_ || startPending_; }
    // Emitting, or particles still out.
    bool isAlive() const { return isEmitting() || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    // Frame step 6.
    void advance(float gameDt, float realDt);

private:
    void onEnable() override;
    void onDisable() override;
    void start();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool startPending_ = false;
    float emittedFor_ = 0.0f;  // seconds of continuous emission so far
    float owed_ = 0.0f;        // fraction of a particle carried to the next frame
    bool registered_ = false;
};

}  // namespace spin
