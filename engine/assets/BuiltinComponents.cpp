/*
 * Registers factories that turn template data into physics, motion and audio components, and pulls
 * in the UI ones as well. Each factory is a lambda stored in Assets under a component name: it
 * adds the component to the given SceneObject, then copies fields from Fields onto it. Most reads
 * pass the component's current value as the fallback, so a field the file leaves out keeps the
 * component's own default. Values a constructor needs are read before the add, and bad values are
 * reported through Fields rather than thrown.
 */
#include "engine/assets/BuiltinComponents.hpp"

#include "engine/assets/ComponentFields.hpp"
#include "platform/Animator.hpp"
#include "platform/Assets.hpp"
#include "platform/AudioSource.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"

namespace spin {

namespace {

// Fields every collider shares.
void colliderFields(Collider& c, const Fields& f) {
    // The getters supply the fallbacks, so this must run on a collider that already exists; an
    // absent field just writes back the value it had.
    c.setSensor(f.flag("sensor", c.isSensor()));
    c.setFriction(f.number("friction", c.friction()));
    c.setRestitution(f.number("restitution", c.restitution()));
    c.setDensity(f.number("density", c.density()));
    c.setOffset(f.vec2("offset", c.offset()));
    // Category and mask go through layerBits because they are 16-bit sets: a number outside 0 to
    // 65535 is reported and the collider's own bits stay.
    c.setCategory(fields::layerBits(f, "category", c.category()));
    c.setMask(fields::layerBits(f, "mask", c.mask()));
}

void registerPhysicsComponents(Assets& assets) {
    assets.registerComponent("Body", [](SceneObject& o, const Fields& f) {
        // The type is a constructor argument, so it is read before the body exists. With no body
        // to ask, the fallback is spelled out here: no "bodyType" gives Dynamic.
        const BodyType t = fields::choice(f, "bodyType", BodyType::Dynamic,
                                          {{"Static", BodyType::Static},
                                           {"Kinematic", BodyType::Kinematic},
                                           {"Dynamic", BodyType::Dynamic}});
        auto* b = o.add<Body>(t);
        b->setBullet(f.flag("bullet", b->bullet()));
        b->setFixedRotation(f.flag("fixedRotation", b->fixedRotation()));
        b->setLinearDamping(f.number("linearDamping", b->linearDamping()));
        // Both velocities are set only when the file names them; otherwise the setters are not
        // called at all and a new body keeps its starting motion.
        if (f.has("velocity")) b->setVelocity(f.vec2("velocity", {}));
        if (f.has("angularVelocity")) b->setAngularVelocity(f.number("angularVelocity", 0.0f));
    });
    assets.registerComponent("CircleCollider", [](SceneObject& o, const Fields& f) {
        auto* c = o.add<CircleCollider>(f.number("radius", 50.0f));
        colliderFields(*c, f);
    });
    assets.registerComponent("BoxCollider", [](SceneObject& o, const Fields& f) {
        auto* c = o.add<BoxCollider>(f.vec2("size", {100.0f, 100.0f}), f.number("angle", 0.0f));
        colliderFields(*c, f);
    });
    assets.registerComponent("PolygonCollider", [](SceneObject& o, const Fields& f) {
        // Points are read and counted before the add, so a bad outline leaves the object without a
        // collider instead of with a broken one.
        auto points = f.points("points");
        // Two points only make a line, which encloses no area. Returning here also skips the
        // shared fields, as there is nothing to put them on.
        if (points.size() < 3) {
            f.error("a polygon needs at least three points; no collider made");
            return;
        }
        // The list is moved into the collider, so points must not be used after this line.
        auto* c = o.add<PolygonCollider>(std::move(points));
        colliderFields(*c, f);
    });
    assets.registerComponent("ArcCollider", [](SceneObject& o, const Fields& f) {
        auto* c = o.add<ArcCollider>(f.number("radius", 300.0f), f.number("thickness", 20.0f),
                                     f.number("startAngle", 0.0f), f.number("sweep", 360.0f));
        // The segment count is not a constructor argument; without the field the collider keeps
        // the count it chose for itself.
        if (f.has("segments")) c->setSegments(f.integer("segments", 0));
        colliderFields(*c, f);
    });
}

// Builds one state from three nested levels: the state's own fields, its tracks, and each track's
// keys. Tracks and keys keep the order of the file; nothing is sorted here.
AnimState animState(const Fields& f) {
    AnimState s;
    s.name = f.text("name", "");
    s.duration = f.number("duration", s.duration);
    s.loop = f.flag("loop", s.loop);
    for (const Fields* t : f.objects("tracks")) {
        AnimTrack track;
        // choice() stays silent when a key is absent and returns its fallback, so a missing
        // property has to be reported here. The track is still kept, as an OffsetX track.
        if (!t->has("property")) t->error("a track needs a \"property\"");
        track.property = fields::choice(*t, "property", AnimProperty::OffsetX,
                                        {{"OffsetX", AnimProperty::OffsetX},
                                         {"OffsetY", AnimProperty::OffsetY},
                                         {"Rotation", AnimProperty::Rotation},
                                         {"ScaleX", AnimProperty::ScaleX},
                                         {"ScaleY", AnimProperty::ScaleY},
                                         {"Alpha", AnimProperty::Alpha},
                                         {"Color", AnimProperty::Color}});
        for (const Fields* k : t->objects("keys")) {
            AnimKey key;
            key.time = k->number("time", key.time);
            // The property decides which field a key carries, so it must be read before the keys.
            // In a Color track only "color" is read and a "value" is ignored; in the other tracks
            // it is the reverse.
            if (track.property == AnimProperty::Color)
                key.color = k->color("color", key.color);
            else
                key.value = k->number("value", key.value);
            key.ease = fields::choice(*k, "ease", Ease::Linear,
                                      {{"Linear", Ease::Linear},
                                       {"Step", Ease::Step},
                                       {"In", Ease::In},
                                       {"Out", Ease::Out},
                                       {"InOut", Ease::InOut},
                                       {"OutBack", Ease::OutBack}});
            track.keys.push_back(key);
        }
        s.tracks.push_back(std::move(track));
    }
    return s;
}

void registerMotionComponents(Assets& assets) {
    // The lambdas below that look up sprites and clips keep this pointer, so the Assets object has
    // to be alive whenever they run.
    Assets* store = &assets;
    assets.registerComponent("Animator", [](SceneObject& o, const Fields& f) {
        auto* a = o.add<Animator>();
        // States go in before entryState is checked, because hasState can only find those already
        // added. A refused state is reported on its own Fields and the loop goes on with the next.
        for (const Fields* s : f.objects("states"))
            if (!a->addState(animState(*s))) s->error("state refused (see the line before)");
        a->entryState = f.text("entryState", a->entryState);
        // An empty entry state is accepted without a message; only a name that matches no added
        // state is reported.
        if (!a->entryState.empty() && !a->hasState(a->entryState))
            f.fieldError("entryState", "names no state of this animator");
        a->realTime = f.flag("realTime", a->realTime);
        a->speed = f.number("speed", a->speed);
    });
    assets.registerComponent("ParticleEmitter", [store](SceneObject& o, const Fields& f) {
        auto* e = o.add<ParticleEmitter>();
        e->burst = f.integer("burst", e->burst);
        e->rate = f.number("rate", e->rate);
        e->duration = f.number("duration", e->duration);
        e->maxParticles = f.integer("maxParticles", e->maxParticles);
        // The three ranges are read as two-number vectors, x as the minimum and y as the maximum,
        // with the emitter's own range as the fallback.
        e->lifetime = fields::range(f, "lifetime", e->lifetime);
        e->speed = fields::range(f, "speed", e->speed);
        e->angle = fields::range(f, "angle", e->angle);
        e->radius = f.number("radius", e->radius);
        e->gravity = f.vec2("gravity", e->gravity);
        e->startSize = f.number("startSize", e->startSize);
        e->endSize = f.number("endSize", e->endSize);
        e->startColor = f.color("startColor", e->startColor);
        e->endColor = f.color("endColor", e->endColor);
        // A name the catalogue lacks is reported and the emitter keeps the sprite it had.
        e->sprite = fields::sprite(*store, f, "sprite", e->sprite);
        // The fallback here is the fixed value World, not the emitter's current space as with its
        // other fields.
        e->space = fields::choice(f, "space", ParticleSpace::World,
                                  {{"World", ParticleSpace::World}, {"Local", ParticleSpace::Local}});
        e->playOnEnable = f.flag("playOnEnable", e->playOnEnable);
        e->realTime = f.flag("realTime", e->realTime);
    });
    assets.registerComponent("AudioSource", [store](SceneObject& o, const Fields& f) {
        auto* a = o.add<AudioSource>();
        a->clip = fields::clip(*store, f, "clip", a->clip);
        a->loop = f.flag("loop", a->loop);
        a->playOnEnable = f.flag("playOnEnable", a->playOnEnable);
        a->volume = f.number("volume", a->volume);
    });
}

}  // namespace

// Each group adds its own names to the same Assets, and no group uses what another registered. A
// new group of components needs a call here to be usable in templates.
void registerBuiltinComponents(Assets& assets) {
    registerPhysicsComponents(assets);
    registerMotionComponents(assets);
    registerUiComponents(assets);
}

}  // namespace spin
