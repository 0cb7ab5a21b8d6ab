#include "game/stages/StagePart.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/Wall.hpp"
#include "platform/FieldTable.hpp"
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
    declareComponent<RingArc>(assets, "RingArc");
    declareComponent<Wall>(assets, "Wall");
    declareComponent<Circle>(assets, "Circle");
    declareComponent<Polygon>(assets, "Polygon");
}

}  // namespace spin
