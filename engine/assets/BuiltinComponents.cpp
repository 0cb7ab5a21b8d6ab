#include "engine/assets/BuiltinComponents.hpp"

#include "platform/Assets.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

// A collision layer's bits: a whole number from 0 to 65535.
uint16_t layerBits(const Fields& f, const char* key, uint16_t fallback) {
    const int v = f.integer(key, fallback);
    if (v >= 0 && v <= 0xffff) return static_cast<uint16_t>(v);
    f.fieldError(key, "must be from 0 to 65535; using its default");
    return fallback;
}

// A [min, max] pair.
Range range(const Fields& f, const char* key, Range fallback) {
    const Vec2 v = f.vec2(key, {fallback.min, fallback.max});
    return {v.x, v.y};
}

// A sprite by catalogue name; a name the catalogue lacks is the template's problem.
Sprite spriteField(Assets& assets, const Fields& f, const char* key, Sprite fallback) {
    if (!f.has(key)) return fallback;
    const std::string name = f.text(key, "");
    if (assets.hasSprite(name)) return assets.sprite(name);
    f.fieldError(key, "names \"" + name + "\", which is not in the sprite catalogue");
    return fallback;
}

// Fields every collider shares.
void colliderFields(Collider& c, const Fields& f) {
    c.setSensor(f.flag("sensor", c.isSensor()));
    c.setFriction(f.number("friction", c.friction()));
    c.setRestitution(f.number("restitution", c.restitution()));
    c.setOffset(f.vec2("offset", c.offset()));
    c.setCategory(layerBits(f, "category", c.category()));
    c.setMask(layerBits(f, "mask", c.mask()));
}

}  // namespace

void registerBuiltinComponents(Assets& assets) {
    Assets* store = &assets;
    assets.registerComponent("Image", [store](SceneObject& o, const Fields& f) {
        auto* img = o.add<Image>();
        img->sprite = spriteField(*store, f, "sprite", img->sprite);
        img->color = f.color("color", img->color);
        img->fillAmount = f.number("fillAmount", img->fillAmount);
        const std::string fill = f.text("fillMethod", "None");
        if (fill == "Horizontal") img->fillMethod = FillMethod::Horizontal;
        else if (fill == "Vertical") img->fillMethod = FillMethod::Vertical;
        else if (fill == "Radial360") img->fillMethod = FillMethod::Radial360;
        else if (fill != "None") f.error("fillMethod must be None, Horizontal, Vertical or Radial360");
        img->preserveAspect = f.flag("preserveAspect", img->preserveAspect);
        img->blocksTaps = f.flag("blocksTaps", img->blocksTaps);
    });
    assets.registerComponent("Text", [](SceneObject& o, const Fields& f) {
        auto* t = o.add<Text>();
        t->fontSize = f.number("fontSize", t->fontSize);
        t->color = f.color("color", t->color);
        t->bold = f.flag("bold", t->bold);
        t->setText(f.text("text", ""));
    });
    assets.registerComponent("RectTransform", [](SceneObject& o, const Fields& f) {
        auto* r = o.add<RectTransform>();
        r->anchorMin = f.vec2("anchorMin", r->anchorMin);
        r->anchorMax = f.vec2("anchorMax", r->anchorMax);
        r->pivot = f.vec2("pivot", r->pivot);
        r->anchoredPosition = f.vec2("anchoredPosition", r->anchoredPosition);
        r->sizeDelta = f.vec2("sizeDelta", r->sizeDelta);
    });
    assets.registerComponent("Body", [](SceneObject& o, const Fields& f) {
        const std::string type = f.text("bodyType", "Dynamic");
        BodyType t = BodyType::Dynamic;
        if (type == "Static") t = BodyType::Static;
        else if (type == "Kinematic") t = BodyType::Kinematic;
        else if (type != "Dynamic") f.error("bodyType must be Static, Kinematic or Dynamic");
        auto* b = o.add<Body>(t);
        b->setBullet(f.flag("bullet", false));
        b->setFixedRotation(f.flag("fixedRotation", false));
    });
    assets.registerComponent("ParticleEmitter", [store](SceneObject& o, const Fields& f) {
        auto* e = o.add<ParticleEmitter>();
        e->burst = f.integer("burst", e->burst);
        e->rate = f.number("rate", e->rate);
        e->duration = f.number("duration", e->duration);
        e->maxParticles = f.integer("maxParticles", e->maxParticles);
        e->lifetime = range(f, "lifetime", e->lifetime);
        e->speed = range(f, "speed", e->speed);
        e->angle = range(f, "angle", e->angle);
        e->radius = f.number("radius", e->radius);
        e->gravity = f.vec2("gravity", e->gravity);
        e->startSize = f.number("startSize", e->startSize);
        e->endSize = f.number("endSize", e->endSize);
        e->startColor = f.color("startColor", e->startColor);
        e->endColor = f.color("endColor", e->endColor);
        e->sprite = spriteField(*store, f, "sprite", e->sprite);
        const std::string space = f.text("space", "World");
        if (space == "Local") e->space = ParticleSpace::Local;
        else if (space != "World") f.fieldError("space", "must be World or Local; using World");
        e->playOnEnable = f.flag("playOnEnable", e->playOnEnable);
        e->realTime = f.flag("realTime", e->realTime);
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
        auto points = f.points("points");
        if (points.size() < 3) {
            f.error("a polygon needs at least three points; no collider made");
            return;
        }
        auto* c = o.add<PolygonCollider>(std::move(points));
        colliderFields(*c, f);
    });
    assets.registerComponent("ArcCollider", [](SceneObject& o, const Fields& f) {
        auto* c = o.add<ArcCollider>(f.number("radius", 300.0f), f.number("thickness", 20.0f),
                                     f.number("startAngle", 0.0f), f.number("sweep", 360.0f));
        if (f.has("segments")) c->setSegments(f.integer("segments", 0));
        colliderFields(*c, f);
    });
}

}  // namespace spin
