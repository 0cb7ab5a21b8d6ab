#pragma once
// The near-copy check: no two stages may share a layout. A stage's shape is its walls (points
// along every ring, wall, post and outline, a few canvas units apart) and its targets (a point
// each, with its kind, and the middle of every ring's gap as one more), as the game places
// them. Two shapes are compared after turning one
// about the centre (the stage spins anyway) and mirroring it: for the turn and mirror that
// bring them closest, the share of each one's wall points that lie near a wall point of the
// other, and the same for targets of the same kind. Half of each makes their likeness; a
// likeness of kNearCopy or more is a near-copy.
#include <string>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

class Runtime;
class Template;

namespace copies {

inline constexpr double kNearCopy = 0.8;

struct Shape {
    std::string name;
    std::vector<Vec2> walls;
    struct Target {
        Vec2 at;
        int kind;
    };
    std::vector<Target> targets;
};

struct Likeness {
    double walls = 0, targets = 0;
    double overall() const { return 0.5 * walls + 0.5 * targets; }
    float turn = 0;  // degrees, applied to the first shape
    bool mirrored = false;
};

// The shape of a stage template, built inert (nothing of it runs).
Shape shapeOf(Runtime& runtime, const Template& stage, std::string name);
// How alike two shapes are at their closest.
Likeness compare(const Shape& a, const Shape& b);

// Reads every file, compares every pair and prints each near-copy as one line; 1 if there is
// any (or a file cannot be read), else 0.
int check(const std::vector<std::string>& files, const std::vector<std::string>& assets);

}  // namespace copies
}  // namespace spin
