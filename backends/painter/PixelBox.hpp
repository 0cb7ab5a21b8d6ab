/*
 * Integer box arithmetic for clipping and for gathering the pixels to repaint.
 */
#pragma once
// A box of whole output pixels, end exclusive.
#include <algorithm>

namespace spin {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w()) * h(); }
    bool operator==(const PixelBox&) const = default;
};

inline PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    // Boxes that don't meet come out inverted: x spans 0..10 and 20..30 give x0 = 20, x1 = 10,
    // which empty() catches.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline PixelBox unite(const PixelBox& a, const PixelBox& b) {
    // Without these checks a default box would stretch the union to the origin.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace spin
