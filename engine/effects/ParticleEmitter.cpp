/*
 * Creates, moves and ages particles. play only notes that a start is wanted; the next advance in
 * which time passes carries it out with a burst, and later ones emit at a steady rate. Both go
 * through emit, which keeps to the cap on live particles. Fractions of a particle are carried over
 * in owed_, so the rate holds whatever the frame length.
 */
#include "platform/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// A range with a non-finite end gives 0, and an empty or reversed one gives its min.
float pick(Random& random, Range r) {
    if (!std::isfinite(r.min) || !std::isfinite(r.max)) return 0.0f;
    return r.max > r.min ? random.range(r.min, r.max) : r.min;
}

// Without a lifetime a particle counts as fully aged, which also avoids dividing by 0.
float lifeFraction(const Particle& p) {
    return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}

// Continuous emission per frame is bounded, so that a rate typed with a slip of the finger
// cannot stall a frame; the cap on particles bounds the rest.
constexpr float kMaxPerFrame = 10000.0f;

}  // namespace

void ParticleEmitter::play() {
    startPending_ = true;
    emitting_ = false;
}

// Ends emission only; live particles go on until their lifetime is over.
void ParticleEmitter::stop() {
    startPending_ = false;
    emitting_ = false;
    owed_ = 0.0f;
}

void ParticleEmitter::start() {
    startPending_ = false;
    emitting_ = rate > 0.0f;
    emittedFor_ = 0.0f;
    owed_ = 0.0f;
    emit(burst);
}

void ParticleEmitter::emit(int count) {
    // What does not fit is dropped and not made up later: with a cap of 100 and 95 alive, a
    // request for 20 emits 5.
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    Random& random = runtime().random();
    const Affine world = object().worldMatrix();
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The square root spreads the spawn points evenly over the disc; without it they would
        // crowd around the centre.
        const float at = radius > 0.0f ? radius * std::sqrt(random.value()) : 0.0f;
        const Vec2 spawn = at > 0.0f ? rotated({at, 0.0f}, random.range(0.0f, 360.0f)) : Vec2{};
        const Vec2 dir = rotated({1.0f, 0.0f}, pick(random, angle));
        const float v = pick(random, speed);
        if (space == ParticleSpace::Local) {
            p.position = spawn;
            p.velocity = dir * v;
        } else {
            // Turned (and mirrored) as the emitter is drawn; the speed stays in canvas units.
            p.position = world.apply(spawn);
            p.velocity = world.applyVector(dir).normalized() * v;
        }
        p.lifetime = std::max(0.0f, pick(random, lifetime));
        particles_.push_back(p);
    }
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    return std::max(0.0f, lerp(startSize, endSize, lifeFraction(p)));
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    const float t = lifeFraction(p);
    return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
            lerp(startColor.b, endColor.b, t), std::clamp(lerp(startColor.a, endColor.a, t), 0.0f, 1.0f)};
}

void ParticleEmitter::advance(float gameDt, float realDt) {
    const float dt = realTime ? realDt : gameDt;
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;  // paused: everything stands
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (startPending_) {
        start();
        return;  // the burst starts at its age 0
    }
    if (!emitting_) return;
    float span = dt;
    if (duration > 0.0f) {
        // Only the part of the frame inside the duration emits: with 0.01 s left, a frame of 0.016
        // s counts as 0.01.
        span = std::min(dt, duration - emittedFor_);
        emittedFor_ += dt;
        if (emittedFor_ >= duration) emitting_ = false;
    }
    // At a rate of 90 and 60 frames a second, 1.5 is owed: one particle goes out and 0.5 stays, so
    // the next frame reaches 2 and emits two.
    owed_ = std::min(owed_ + std::max(0.0f, rate) * std::max(0.0f, span), kMaxPerFrame);
    const int due = static_cast<int>(owed_ + 1e-4f);  // 60 a second is one a frame, not 59 in 60
    // The small allowance above can round up to one more than is owed, hence the floor at 0.
    owed_ = std::max(0.0f, owed_ - static_cast<float>(due));
    emit(due);
}

void ParticleEmitter::onEnable() {
    if (!registered_) {
        registered_ = true;
        EngineAccess::engine(*this).emitters().add(*this);
    }
    if (playOnEnable) play();
}

void ParticleEmitter::onDisable() {
    // stop alone would leave live particles standing, to reappear when the emitter is enabled
    // again; clear removes them.
    stop();
    clear();
    if (!registered_) return;
    registered_ = false;
    EngineAccess::engine(*this).emitters().remove(*this);
}

}  // namespace spin
