#pragma once
// Turns a collider's description into shapes Box2D accepts: circles and convex polygons of
// at most b2_maxPolygonVertices corners, in metres in the body's frame. Box2D asserts on
// degenerate polygons, so everything that reaches it is checked here first.
#include <string>
#include <vector>

#include "platform/Math.hpp"
#include "platform/physics/Collider.hpp"

namespace spin::physics {

struct ShapePiece {
    bool circle = false;
    Vec2 centre{};             // circle, metres
    float radius = 0.0f;       // circle, metres
    std::vector<Vec2> points;  // polygon, metres, anticlockwise, convex
};

struct Geometry {
    std::vector<ShapePiece> pieces;
    std::string error;  // empty when the collider is usable
};

// `toBody` maps the collider object's local canvas frame to the body's canvas frame.
Geometry buildGeometry(const Collider& collider, const Affine& toBody);

// Convex pieces (canvas units, anticlockwise, at most kMaxPieceCorners corners each) that
// tile a simple polygon of either winding. Empty with `error` set when the outline is
// degenerate or crosses itself.
std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& outline, std::string& error);

// Quads (canvas units, local frame) that make up an arc collider.
std::vector<std::vector<Vec2>> arcQuads(const ArcCollider& arc, std::string& error);

}  // namespace spin::physics
