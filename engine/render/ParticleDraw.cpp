/*
 * Turns an emitter's particles into image draw commands, appended in particle order behind
 * whatever the list already holds.
 */
#include "engine/render/DrawList.hpp"
#include "engine/ui/UiWalk.hpp"
#include "platform/ParticleEmitter.hpp"

namespace spin {

void appendParticles(const ParticleEmitter& emitter, const UiNode& node, DrawList& out) {
    const auto& particles = emitter.particles();
    if (particles.empty() || node.alpha <= 0.0f) return;
    // World particles are already in canvas units; local ones follow the emitter's object.
    const Affine transform = emitter.space == ParticleSpace::Local ? node.world : Affine{};
    out.commands.reserve(out.commands.size() + particles.size());
    for (const Particle& p : particles) {
        Color color = emitter.colorOf(p);
        color.a *= node.alpha;
        const float size = emitter.sizeOf(p);
        // Fully faded or shrunken particles add no command, so the space reserved above is only an
        // upper bound.
        if (color.a <= 0.0f || size <= 0.0f) continue;
        DrawCommand& c = out.commands.emplace_back();
        c.kind = DrawCommand::Kind::Image;
        c.transform = transform;
        // Centres the square on the particle: position 10 with size 4 runs from 8 to 12.
        c.rect = {p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size};
        c.color = color;
        c.clipped = node.clipped;
        c.clip = node.clip;
        c.sprite = emitter.sprite;
    }
}

}  // namespace spin
