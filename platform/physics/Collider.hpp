#pragma once
// Colliders: the shapes a body touches with. Geometry is in the collider's object's local
// frame (canvas units, degrees), so it turns and scales with the object.
//
// A collider joins the nearest Body on its object or above it; with none, it gets a
// kinematic body of its own that follows its object (see Body.hpp). Changing a property, or
// moving the object relative to its body, rebuilds the shape at the next physics step.
//
// Bad geometry (a radius of 0, a self-crossing polygon, ...) is logged once and leaves the
// collider without a shape until it is set right.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class ColliderKind { Circle, Box, Polygon, Arc };

// Bounds of the geometry a file may give. Smaller than a canvas unit, a shape is one no ball
// can find; the corners and pieces bound the work of one shape per step.
inline constexpr float kMinColliderSize = 1.0f;
inline constexpr int kMaxPolygonCorners = 256;
inline constexpr int kMaxArcSegments = 1024;

class Collider : public Component {
public:
    ColliderKind kind() const { return kind_; }

    // A sensor reports overlaps (Contact::sensor) and bounces nothing.
    bool isSensor() const { return sensor_; }
    void setSensor(bool sensor) {
        sensor_ = sensor;
        changed();
    }

    // Where two colliders meet, friction is the geometric mean of theirs and restitution the
    // larger of the two. The defaults bounce without losing speed and grip just enough for a
    // spinning wall to throw a ball sideways.
    float friction() const { return friction_; }
    void setFriction(float f) {
        friction_ = f;
        changed();
    }
    float restitution() const { return restitution_; }
    void setRestitution(float r) {
        restitution_ = r;
        changed();
    }
    // Mass per square metre of shape (a metre is 100 canvas units); matters for dynamic bodies.
    float density() const { return density_; }
    void setDensity(float d) {
        density_ = d;
        changed();
    }

    // Collision layers: two colliders meet only when each one's mask has a bit of the other's
    // category. The defaults (category 1, mask all) meet everything; a mask of 0 meets
    // nothing. Balls, for one, share a category their mask leaves out.
    uint16_t category() const { return category_; }
    void setCategory(uint16_t bits) {
        category_ = bits;
        changed();
    }
    uint16_t mask() const { return mask_; }
    void setMask(uint16_t bits) {
        mask_ = bits;
        changed();
    }

    // Shift of the shape from the object's origin, in its local frame.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) {
        offset_ = o;
        changed();
    }

    // Bumped by every change; the world rebuilds the shape when it differs from the built one.
    unsigned revision() const { return revision_; }

    // What every kind shares; each kind's table adds its geometry first.
    static void fields(auto& t) {
        t.field("sensor", &Collider::isSensor, &Collider::setSensor);
        t.field("friction", &Collider::friction, &Collider::setFriction).within(0, 1);
        t.field("restitution", &Collider::restitution, &Collider::setRestitution).within(0, 1);
        t.field("density", &Collider::density, &Collider::setDensity).within(0, 1000);
        t.field("offset", &Collider::offset, &Collider::setOffset).within(-bounds::kExtent, bounds::kExtent);
        t.field("category", &Collider::category, &Collider::setCategory);
        t.field("mask", &Collider::mask, &Collider::setMask);
    }

protected:
    explicit Collider(ColliderKind kind) : kind_(kind) {}
    void changed() { ++revision_; }

private:
    void onEnable() override;
    void onDisable() override;

    ColliderKind kind_;
    bool sensor_ = false;
    float friction_ = 0.2f;
    float restitution_ = 1.0f;
    float density_ = 1.0f;
    uint16_t category_ = 0x0001;
    uint16_t mask_ = 0xffff;
    Vec2 offset_{};
    unsigned revision_ = 1;
};

class CircleCollider final : public Collider {
public:
    explicit CircleCollider(float radius = 50.0f) : Collider(ColliderKind::Circle), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        changed();
    }

    static void fields(auto& t) {
        t.field("radius", &CircleCollider::radius, &CircleCollider::setRadius)
            .within(kMinColliderSize, bounds::kExtent);
        Collider::fields(t);
    }

private:
    float radius_;
};

// A rectangle of `size`, centred on the offset and turned by `angle` degrees.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vec2 size = {100.0f, 100.0f}, float angle = 0.0f)
        : Collider(ColliderKind::Box), size_(size), angle_(angle) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) {
        size_ = s;
        changed();
    }
    float angle() const { return angle_; }
    void setAngle(float degrees) {
        angle_ = degrees;
        changed();
    }

    static void fields(auto& t) {
        t.field("size", &BoxCollider::size, &BoxCollider::setSize).within(kMinColliderSize, bounds::kExtent);
        t.field("angle", &BoxCollider::angle, &BoxCollider::setAngle).within(-bounds::kTurns, bounds::kTurns);
        Collider::fields(t);
    }

private:
    Vec2 size_;
    float angle_;
};

// A closed outline, either winding. A concave outline is cut into convex pieces; one that
// crosses itself is refused.
class PolygonCollider final : public Collider {
public:
    explicit PolygonCollider(std::vector<Vec2> points = {})
        : Collider(ColliderKind::Polygon), points_(std::move(points)) {}
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points) {
        points_ = std::move(points);
        changed();
    }

    static void fields(auto& t) {
        t.field("points", &PolygonCollider::points, &PolygonCollider::setPoints)
            .count(3, kMaxPolygonCorners, "points")
            .within(-bounds::kExtent, bounds::kExtent);
        Collider::fields(t);
    }

private:
    std::vector<Vec2> points_;
};

// A piece of ring centred on the offset: the band between radius - thickness/2 and
// radius + thickness/2, from `startAngle` over `sweep` degrees (anticlockwise when positive;
// 360 or more is a whole ring). A ring with one gap is one arc. It is built from short
// straight pieces, finely enough that a ball cannot tell (segments = 0 picks the count).
class ArcCollider final : public Collider {
public:
    ArcCollider(float radius = 300.0f, float thickness = 20.0f, float startAngle = 0.0f, float sweep = 360.0f)
        : Collider(ColliderKind::Arc),
          radius_(radius),
          thickness_(thickness),
          start_(startAngle),
          sweep_(sweep) {}
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        changed();
    }
    float thickness() const { return thickness_; }
    void setThickness(float t) {
        thickness_ = t;
        changed();
    }
    float startAngle() const { return start_; }
    void setStartAngle(float degrees) {
        start_ = degrees;
        changed();
    }
    float sweep() const { return sweep_; }
    void setSweep(float degrees) {
        sweep_ = degrees;
        changed();
    }
    int segments() const { return segments_; }
    void setSegments(int n) {
        segments_ = n;
        changed();
    }

    static void fields(auto& t) {
        t.field("radius", &ArcCollider::radius, &ArcCollider::setRadius)
            .within(kMinColliderSize, bounds::kExtent);
        t.field("thickness", &ArcCollider::thickness, &ArcCollider::setThickness)
            .within(kMinColliderSize, bounds::kExtent);
        t.field("startAngle", &ArcCollider::startAngle, &ArcCollider::setStartAngle)
            .within(-bounds::kTurns, bounds::kTurns);
        t.field("sweep", &ArcCollider::sweep, &ArcCollider::setSweep).within(-720, 720);
        t.field("segments", &ArcCollider::segments, &ArcCollider::setSegments).within(0, kMaxArcSegments);
        Collider::fields(t);
    }

private:
    float radius_;
    float thickness_;
    float start_;
    float sweep_;
    int segments_ = 0;
};

}  // namespace spin
