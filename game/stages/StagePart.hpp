#pragma once
// The stage-part kinds: pieces of a stage that build their own picture and colliders from a
// few numbers, so that a stage file says "a ring of radius 300 with a gap" and nothing more.
//
//   kind      fields                                        picture                    colliders
//   RingArc   radius, thickness, startAngle, endAngle       ring sprite, radial fill,  ArcCollider and a
//                                                           an ArcCap on each end      round end on each end
//   Wall      length, thickness                             stretched "Wall" sprite    a box with round ends
//   Circle    radius                                        a scaled "ArcCap"          CircleCollider
//   Polygon   points, thickness                             one tube along each edge   a box along each edge,
//                                                                                      a round joint per
//                                                                                      corner
//
// The factories only record the fields (and report bad values); the pieces are made when the
// part first becomes active. Until then the object tree is exactly the file's, which is what
// the stage checks walk. The pictures go first among the part's children, so targets placed
// on a part are drawn above it. Geometry is in the part's own frame, angles in degrees,
// anticlockwise from the +x axis.
#include "platform/Component.hpp"

namespace spin {

class Assets;

class StagePart : public Component {
public:
    // How far from the part's origin its colliders reach, in its own units.
    virtual float reach() const = 0;
    // How many colliders and polygon corners it builds, for the stage's budgets.
    virtual int colliders() const = 0;
    virtual int corners() const { return 0; }

protected:
    void onCreate() override;
    // Adds the pictures (as children) and the colliders (on the part's own object).
    virtual void build() = 0;
};

// Registers "RingArc", "Wall", "Circle" and "Polygon" with the template loader.
void registerStageParts(Assets& assets);

}  // namespace spin
