#include "game/stages/StagePart.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLimits.hpp"
#include "game/stages/Wall.hpp"
#include "platform/Assets.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

namespace {

// The "Wall" sprite's tube runs between its two 32 px ends; its round caps stick out half a
// tube beyond the end centres.
constexpr float kWallSpriteEnds = 64.0f;
constexpr float kWallSpriteHeight = 64.0f;
// The "ArcCap" sprite is a dot of the tube's thickness.
constexpr float kCapDotRadius = stage::kTubeThickness * 0.5f;

Image* picture(SceneObject& part, const char* name, const std::string& sprite) {
    SceneObject* p = part.runtime().create(name, &part);
    auto* img = p->add<Image>();
    img->sprite = part.runtime().assets().sprite(sprite);
    img->blocksTaps = false;  // taps on the stage fire the launcher
    return img;
}

// A lit tube between two cap centres: its picture, a box collider along it and, if asked,
// round ends.
void tube(SceneObject& part, Vec2 a, Vec2 b, float thickness, bool roundEnds) {
    const Vec2 d = b - a;
    const float length = d.length();
    const float angle = std::atan2(d.y, d.x) * kRadToDeg;
    const Vec2 mid = (a + b) * 0.5f;
    Image* img = picture(part, "Tube", "Wall");
    auto* rect = img->object().add<RectTransform>();
    rect->anchoredPosition = mid;  // parts have no rectangle: anchors sit on the part's origin
    rect->sizeDelta = {length + kWallSpriteEnds, kWallSpriteHeight};
    img->object().setLocalRotation(angle);
    if (length > 0.5f) part.add<BoxCollider>(Vec2{length, thickness}, angle)->setOffset(mid);
    if (roundEnds)
        for (Vec2 end : {a, b}) part.add<CircleCollider>(thickness * 0.5f)->setOffset(end);
}

bool isRingRadius(int r) {
    return std::find(std::begin(stage::kRingRadii), std::end(stage::kRingRadii), r) !=
           std::end(stage::kRingRadii);
}

constexpr float kMinThickness = 20.0f, kMaxThickness = 40.0f;

}  // namespace

void StagePart::onCreate() {
    SceneObject& o = object();
    const int before = o.childCount();
    build();
    // The pictures go below whatever the file placed on the part.
    for (int i = before, to = 0; i < o.childCount(); ++i, ++to) o.child(i)->setSiblingIndex(to);
}

void RingArc::build() {
    SceneObject& o = object();
    Image* ring = picture(o, "Ring", "Ring" + std::to_string(radius));
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 1;  // from +x, so the picture's rotation is the start angle
    ring->fillClockwise = false;
    ring->fillAmount = std::clamp(sweep() / 360.0f, 0.0f, 1.0f);
    ring->object().setLocalRotation(startAngle);
    const float r = static_cast<float>(radius);
    o.add<ArcCollider>(r, thickness, startAngle, sweep());
    if (sweep() >= 360.0f) return;
    for (float angle : {startAngle, endAngle}) {
        const Vec2 at = rotated({r, 0.0f}, angle);
        picture(o, "Cap", "ArcCap")->object().setLocalPosition(at);
        o.add<CircleCollider>(thickness * 0.5f)->setOffset(at);
    }
}

void Wall::build() {
    const float half = std::max(0.0f, (length - thickness) * 0.5f);
    tube(object(), {-half, 0.0f}, {half, 0.0f}, thickness, true);
}

void Circle::build() {
    SceneObject& o = object();
    SceneObject& dot = picture(o, "Post", "ArcCap")->object();
    const float s = radius / kCapDotRadius;
    dot.setLocalScale({s, s});
    o.add<CircleCollider>(radius);
}

float Polygon::reach() const {
    float far = 0.0f;
    for (Vec2 p : points) far = std::max(far, p.length());
    return far + thickness * 0.5f;
}

void Polygon::build() {
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) tube(object(), points[i], points[(i + 1) % n], thickness, false);
    for (Vec2 p : points) object().add<CircleCollider>(thickness * 0.5f)->setOffset(p);
}

void registerStageParts(Assets& assets) {
    assets.registerComponent("RingArc", [](SceneObject& o, const Fields& f) {
        auto* a = o.add<RingArc>();
        const int r = f.integer("radius", a->radius);
        if (isRingRadius(r))
            a->radius = r;
        else
            f.fieldError("radius", "must be one of the ring sizes 150, 225, 300 or 375");
        a->thickness = stage::within(f, "thickness", a->thickness, kMinThickness, kMaxThickness);
        a->startAngle = stage::within(f, "startAngle", a->startAngle, -720.0f, 720.0f);
        a->endAngle = stage::within(f, "endAngle", a->startAngle + 360.0f, -720.0f, 1080.0f);
        if (a->sweep() <= 0.0f || a->sweep() > 360.0f) {
            f.fieldError("endAngle", "must lie after startAngle, by at most 360 degrees");
            a->endAngle = a->startAngle + 360.0f;
        }
    });
    assets.registerComponent("Wall", [](SceneObject& o, const Fields& f) {
        auto* w = o.add<Wall>();
        w->thickness = stage::within(f, "thickness", w->thickness, kMinThickness, kMaxThickness);
        w->length = stage::within(f, "length", w->length, w->thickness, 2.0f * stage::kStageRadius);
    });
    assets.registerComponent("Circle", [](SceneObject& o, const Fields& f) {
        auto* c = o.add<Circle>();
        // Beyond twice the cap's size its picture would be a blur.
        c->radius = stage::within(f, "radius", c->radius, 8.0f, kCapDotRadius * 2.0f);
    });
    assets.registerComponent("Polygon", [](SceneObject& o, const Fields& f) {
        auto* p = o.add<Polygon>();
        p->thickness = stage::within(f, "thickness", p->thickness, kMinThickness, kMaxThickness);
        p->points = f.points("points");
        if (p->points.size() < 3) {
            f.fieldError("points", "needs at least three corners");
            p->points.clear();
        }
        for (size_t i = 0; i < p->points.size(); ++i)
            if ((p->points[i] - p->points[(i + 1) % p->points.size()]).length() < 1.0f) {
                f.fieldError("points", "has two corners on the same spot");
                p->points.clear();
            }
    });
}

}  // namespace spin
