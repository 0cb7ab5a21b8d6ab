/*
 * Turns a circle, box, polygon or arc collider into shape pieces in metres in the body's frame. A
 * circle becomes one piece directly; the other kinds first become lists of corners in collider
 * units. Each list then goes through the body transform, is scaled to metres, welded and hulled,
 * so the size limits in metres apply to the final size. Failure travels as text in an error string
 * that is checked before the next stage, and a geometry with an error ends up without pieces.
 */
#include "engine/physics/ColliderGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsUnits.hpp"

namespace spin::physics {

namespace {

constexpr size_t kMaxPieceCorners = b2_maxPolygonVertices;
// Box2D welds corners closer than half its slop and asserts when fewer than three remain or
// the area is near zero; we weld a little more eagerly and drop slivers ourselves.
constexpr float kWeldMetres = b2_linearSlop;
constexpr float kMinAreaMetres = 1e-5f;  // 0.1 square canvas units
// Arcs: the straight pieces stray at most this far from the true circle, and never turn
// by more than kMaxArcStepDegrees, so a bounce off a ring is off by a degree or two at most.
constexpr float kArcToleranceUnits = 0.25f;
constexpr float kMaxArcStepDegrees = 5.0f;
constexpr int kMaxArcSegments = 512;

// Twice the signed area of triangle o, a, b: positive for an anticlockwise turn, zero when the
// points lie on one line. For (0,0), (1,0), (0,1) it is 1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shoelace formula, positive for an anticlockwise outline: the unit square from (0,0) by way of
// (1,0) gives +1, and the reverse order -1.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// Proper or touching intersection of segments ab and cd.
bool segmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // Each value tells on which side of one segment an end of the other lies. Opposite signs in
    // both pairs mean a true crossing; a zero means an end on the other's line, which still has to
    // lie within the segment.
    const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](Vec2 p, Vec2 q, Vec2 r) {  // r on pq, given collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

// Expects a, b, c anticlockwise. Points on an edge count as inside, so a corner that merely
// touches an ear also blocks it.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Anticlockwise convex hull with welded corners; what Box2D will accept unchanged.
std::vector<Vec2> weldedHull(std::vector<Vec2> pts) {
    std::vector<Vec2> unique;
    for (Vec2 p : pts) {
        const bool near = std::any_of(unique.begin(), unique.end(), [&](Vec2 q) {
            const Vec2 d = p - q;
            return dot(d, d) < kWeldMetres * kWeldMetres;
        });
        if (!near) unique.push_back(p);
    }
    if (unique.size() < 3) return {};
    // Monotone chain: sorted by x, then y, the points give the lower side left to right and the
    // upper side on the way back. Popping at a cross product of 0 as well drops corners on a
    // straight edge.
    std::sort(unique.begin(), unique.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(2 * unique.size());
    size_t k = 0;
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // `t` keeps the upper pass from popping into the finished lower side.
    for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], unique[i - 1]) <= 0) --k;
        hull[k++] = unique[i - 1];
    }
    // The upper pass ends on the starting point again, so the last entry is a duplicate.
    hull.resize(k - 1);
    if (hull.size() < 3 || signedArea(hull) < kMinAreaMetres) return {};
    return hull;
}

// Appends the piece, mapped into the body frame in metres, unless it collapses to a sliver.
void addPolygon(Geometry& g, const std::vector<Vec2>& local, const Affine& toBody) {
    std::vector<Vec2> metres;
    metres.reserve(local.size());
    // Scaled before welding, because the weld distance and least area are in metres. A mirroring
    // transform reverses the winding, which the hull puts right.
    for (Vec2 p : local) metres.push_back(toBody.apply(p) * kMetresPerUnit);
    std::vector<Vec2> hull = weldedHull(std::move(metres));
    if (hull.empty()) return;
    ShapePiece piece;
    piece.points = std::move(hull);
    g.pieces.push_back(std::move(piece));
}

void addPolygons(Geometry& g, const std::vector<std::vector<Vec2>>& pieces, const Affine& toBody,
                 const char* what) {
    for (auto& p : pieces) addPolygon(g, p, toBody);
    // Single slivers are dropped silently; it is an error only when no piece at all is left.
    if (g.pieces.empty() && g.error.empty()) g.error = std::string(what) + " is too small to collide";
}

}  // namespace

// Cleans the outline, rejects it if it crosses itself or has no area, makes it anticlockwise, then
// cuts it into a fan if convex or into triangles if not. `error` is set on failure but not cleared
// on success, so pass it in empty.
std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& outline, std::string& error) {
    std::vector<Vec2> p;
    for (Vec2 v : outline) {
        if (!finite(v)) {
            error = "polygon has a corner that is not a number";
            return {};
        }
        if (p.empty() || (v - p.back()).length() > 1e-4f) p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).length() <= 1e-4f) p.pop_back();
    // Straight-through corners add nothing and upset the ear test.
    for (size_t i = 0; p.size() >= 3 && i < p.size();) {
        const size_t n = p.size();
        const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        // Dividing by both edge lengths turns the cross product into the sine of the turn, so the
        // test does not depend on the polygon's size. The floor avoids dividing by zero.
        const float scale = std::max((b - a).length() * (c - b).length(), 1e-12f);
        // The positive dot product limits this to corners that go straight on; a spike that
        // doubles back is kept for the crossing test.
        if (std::abs(cross(a, b, c)) / scale < 1e-6f && dot(b - a, c - b) > 0) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            // Removing a corner changes its neighbours' angles, so the scan starts again.
            i = 0;
        } else {
            ++i;
        }
    }
    if (p.size() < 3) {
        error = "polygon needs at least 3 distinct corners";
        return {};
    }
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges would count as meeting at their common corner; the first and last
            // edges are neighbours too.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) {
                error = "polygon outline crosses itself";
                return {};
            }
        }
    const float area = signedArea(p);
    if (std::abs(area) < 1e-3f) {
        error = "polygon has no area";
        return {};
    }
    // Everything below takes a left turn, a positive cross product, to mean a convex corner.
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<std::vector<Vec2>> out;
    bool convex = true;
    // Left turns alone would also accept a star that winds twice, but the crossing test has
    // already ruled that out.
    for (size_t i = 0; i < n && convex; ++i) convex = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) > 0;
    if (convex) {
        // A fan of pieces that share corner 0, each within Box2D's corner limit.
        for (size_t first = 1; first + 1 < n; first += kMaxPieceCorners - 2) {
            // The next piece starts at the last corner of this one, so they share an edge and
            // leave no gap. With a limit of 8, ten corners give 0 to 7, then 0, 7, 8, 9.
            std::vector<Vec2> piece{p[0]};
            for (size_t k = first; k < n && piece.size() < kMaxPieceCorners; ++k) piece.push_back(p[k]);
            out.push_back(std::move(piece));
        }
        return out;
    }

    // Ear clipping: fine for the handful of hand-made outlines a stage has.
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    // Each pass cuts off one corner, so n corners give n - 2 triangles: an L with 6 corners gives
    // 4. `idx` holds the corners still left, in order.
    while (idx.size() > 3) {
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t k = 0; k < m; ++k) {
            const Vec2 a = p[idx[(k + m - 1) % m]], b = p[idx[k]], c = p[idx[(k + 1) % m]];
            // A reflex or straight corner cannot be an ear.
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (size_t q = 0; q < m && empty; ++q) {
                if (q == k || q == (k + 1) % m || q == (k + m - 1) % m) continue;
                empty = !insideTriangle(p[idx[q]], a, b, c);
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
            break;
        }
        // Without an ear the outline would never shrink and the loop would not end, so it gives up
        // and discards the triangles cut so far.
        if (!clipped) {
            error = "polygon could not be cut into convex pieces";
            return {};
        }
    }
    out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    return out;
}

// Cuts the band of the arc into quads, one per step of the sweep. A negative sweep gives clockwise
// quads, which is harmless here because addPolygon rebuilds each as an anticlockwise hull.
std::vector<std::vector<Vec2>> arcQuads(const ArcCollider& arc, std::string& error) {
    const float r = arc.radius(), t = arc.thickness(), sweepIn = arc.sweep(), start = arc.startAngle();
    if (!std::isfinite(r) || !std::isfinite(t) || !std::isfinite(sweepIn) || !std::isfinite(start) ||
        !finite(arc.offset())) {
        error = "arc has a value that is not a number";
        return {};
    }
    if (r <= 0 || t <= 0) {
        error = "arc needs a positive radius and thickness";
        return {};
    }
    if (sweepIn == 0) {
        error = "arc has a sweep of 0 degrees";
        return {};
    }
    const float sweep = std::clamp(sweepIn, -360.0f, 360.0f);
    // The thickness is centred on the radius: radius 10 and thickness 4 span 8 to 12. When the
    // inner radius is 0, each quad's two inner corners coincide and weld into one, leaving a
    // triangle.
    const float inner = std::max(0.0f, r - 0.5f * t), outer = r + 0.5f * t;
    int n = arc.segments();
    if (n <= 0) {
        // A chord over angle s strays outer * (1 - cos(s / 2)) from its circle; this solves for s.
        // An outer radius of 100 allows about 8.1 degrees, capped to 5, so a full ring takes 72
        // pieces; 1000 allows about 2.56 degrees, so 141. The clamp keeps acos valid when the
        // radius is tiny.
        const float cosine = std::clamp(1.0f - kArcToleranceUnits / outer, -1.0f, 1.0f);
        const float step = std::min(kMaxArcStepDegrees, 2.0f * std::acos(cosine) * kRadToDeg);
        n = static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 0.1f)));
    }
    // Also bounds a segment count set on the collider itself.
    n = std::clamp(n, 1, kMaxArcSegments);
    const Vec2 c = arc.offset();
    auto at = [&](float radius, float degrees) { return c + rotated({radius, 0.0f}, degrees); };
    std::vector<std::vector<Vec2>> quads;
    quads.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Both angles come from the same formula, so one quad's end equals the next one's start
        // exactly and the ring has no cracks.
        const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(n);
        quads.push_back({at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1)});
    }
    return quads;
}

// The result never holds both pieces and an error, so a collider is not left half built.
Geometry buildGeometry(const Collider& collider, const Affine& toBody) {
    Geometry g;
    const float m[6] = {toBody.a, toBody.b, toBody.c, toBody.d, toBody.tx, toBody.ty};
    // A determinant near zero means the transform flattens shapes to a line or a point.
    if (!std::all_of(std::begin(m), std::end(m), [](float v) { return std::isfinite(v); }) ||
        std::abs(toBody.a * toBody.d - toBody.b * toBody.c) < 1e-8f) {
        g.error = "object is scaled to nothing or placed at a point that is not a number";
        return g;
    }
    switch (collider.kind()) {
        case ColliderKind::Circle: {
            const auto& circle = static_cast<const CircleCollider&>(collider);
            const Vec2 s = toBody.scale();
            // A circle stays a circle under uneven scale by taking the mean of both axes: radius
            // 10 scaled by (2, 1) becomes 15 units.
            const float radius = circle.radius() * 0.5f * (std::abs(s.x) + std::abs(s.y)) * kMetresPerUnit;
            if (!std::isfinite(radius) || !finite(circle.offset()) || circle.radius() <= 0) {
                g.error = "circle needs a positive radius";
            } else if (radius < 0.5f * kWeldMetres) {
                g.error = "circle is too small to collide";
            } else {
                ShapePiece piece;
                piece.circle = true;
                piece.centre = toBody.apply(circle.offset()) * kMetresPerUnit;
                piece.radius = radius;
                g.pieces.push_back(piece);
            }
            break;
        }
        case ColliderKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            const Vec2 h = box.size() * 0.5f;
            // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
            if (!(h.x > 0) || !(h.y > 0) || !std::isfinite(h.x) || !std::isfinite(h.y) ||
                !std::isfinite(box.angle()) || !finite(box.offset())) {
                g.error = "box needs a positive size";
                break;
            }
            std::vector<Vec2> corners;
            // Corners turn about the box's own centre first and are then moved by its offset; the
            // other order would swing the box around the object's origin.
            for (Vec2 k : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
                corners.push_back(box.offset() + rotated(k, box.angle()));
            addPolygons(g, {corners}, toBody, "box");
            break;
        }
        case ColliderKind::Polygon: {
            const auto& poly = static_cast<const PolygonCollider&>(collider);
            std::vector<Vec2> outline;
            // Values that are not numbers need no check here, since convexPieces refuses them.
            for (Vec2 p : poly.points()) outline.push_back(p + poly.offset());
            auto pieces = convexPieces(outline, g.error);
            if (g.error.empty()) addPolygons(g, pieces, toBody, "polygon");
            break;
        }
        case ColliderKind::Arc: {
            auto quads = arcQuads(static_cast<const ArcCollider&>(collider), g.error);
            if (g.error.empty()) addPolygons(g, quads, toBody, "arc");
            break;
        }
    }
    if (!g.error.empty()) g.pieces.clear();
    return g;
}

}  // namespace spin::physics
