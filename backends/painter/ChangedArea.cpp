#include "backends/painter/ChangedArea.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace spin {

namespace {

// Boxes nearer than this are painted as one when their union costs few more pixels than the two
// (a pass over the list costs more than those pixels); a small box beside a large one (the
// launcher beside the spinning stage) stays a box of its own, or the union would take in all
// the space around the large one.
constexpr int kMergeGap = 16;
constexpr long long kMergeSlack = 64 * 64;
// Past this many boxes, those near one another are painted as one (a burst of particles);
// past this share of the canvas, the whole canvas is painted.
constexpr size_t kMaxBoxes = 32;
constexpr double kWholeShare = 0.7;
// A ray's sweep is boxed in pieces of about this length along the ray: the box of the whole
// sweep of a long ray turning a little is mostly pixels it never touched.
constexpr float kRayPiece = 24.0f;
constexpr int kMostRayPieces = 16;

bool worthMerging(const PixelBox& a, const PixelBox& b) {
    const bool near = a.x0 <= b.x1 + kMergeGap && b.x0 <= a.x1 + kMergeGap && a.y0 <= b.y1 + kMergeGap &&
                      b.y0 <= a.y1 + kMergeGap;
    return near && unite(a, b).area() <= a.area() + b.area() + kMergeSlack;
}

void addBox(std::vector<PixelBox>& boxes, PixelBox box) {
    if (box.empty()) return;
    // A merged box may now reach others: merge until nothing is worth it.
    for (size_t i = 0; i < boxes.size();) {
        if (worthMerging(boxes[i], box)) {
            box = unite(boxes[i], box);
            boxes[i] = boxes.back();
            boxes.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(box);
}

constexpr float kPi = 3.14159265f;

// The boxes of the pixels a ray about (cx, cy) sweeps between `inner` and `radius` turning
// from `a` to `b` the short way, added to `out`; false when it turned too far to tell the way.
bool swept(float cx, float cy, float inner, float radius, float a, float b, std::vector<PixelBox>& out) {
    float d = std::remainder(b - a, 2.0f * kPi);
    if (std::abs(d) < 1e-6f) return true;
    if (std::abs(d) > kPi * 0.5f) return false;
    if (d < 0) {
        a += d;
        d = -d;
    }
    inner = std::clamp(inner, 0.0f, radius);
    const int pieces =
        std::clamp(static_cast<int>(std::ceil((radius - inner) / kRayPiece)), 1, kMostRayPieces);
    for (int i = 0; i < pieces; ++i) {
        const float r0 = inner + (radius - inner) * static_cast<float>(i) / static_cast<float>(pieces);
        const float r1 = inner + (radius - inner) * static_cast<float>(i + 1) / static_cast<float>(pieces);
        float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        auto take = [&](float r, float angle) {
            const float x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        };
        for (float r : {r0, r1}) {
            take(r, a);
            take(r, a + d);
            // The arc's extremes where it passes an axis.
            for (float axis = std::ceil(a / (kPi * 0.5f)) * kPi * 0.5f; axis < a + d; axis += kPi * 0.5f)
                take(r, axis);
        }
        // The rays' antialiased edges, and a pixel for the sampling.
        out.push_back({static_cast<int>(std::floor(x0)) - 3, static_cast<int>(std::floor(y0)) - 3,
                       static_cast<int>(std::ceil(x1)) + 3, static_cast<int>(std::ceil(y1)) + 3});
    }
    return true;
}

// What a wedge turning from `before` to `now` changes: the pixels both its rays swept; nullopt
// when that cannot be told.
std::optional<std::vector<PixelBox>> sweptBy(const CommandLook& before, const CommandLook& now) {
    if (before.wide != now.wide || before.cx != now.cx || before.cy != now.cy ||
        before.radius != now.radius || before.inner != now.inner)
        return std::nullopt;
    std::vector<PixelBox> boxes;
    if (!swept(now.cx, now.cy, now.inner, now.radius, before.from, now.from, boxes) ||
        !swept(now.cx, now.cy, now.inner, now.radius, before.to, now.to, boxes))
        return std::nullopt;
    return boxes;
}

// Too many boxes: those whose centres fall in one cell of a grid over the canvas become one,
// the grid coarser until few enough are left.
void gather(std::vector<PixelBox>& boxes, const PixelBox& canvas) {
    for (int cells = 8; boxes.size() > kMaxBoxes && cells >= 1; cells /= 2) {
        std::vector<PixelBox> gathered(static_cast<size_t>(cells * cells));
        for (const PixelBox& b : boxes) {
            const int gx = std::clamp((b.x0 + b.x1) / 2 - canvas.x0, 0, canvas.w() - 1) * cells / canvas.w();
            const int gy = std::clamp((b.y0 + b.y1) / 2 - canvas.y0, 0, canvas.h() - 1) * cells / canvas.h();
            PixelBox& g = gathered[static_cast<size_t>(gy * cells + gx)];
            g = unite(g, b);
        }
        boxes.clear();
        for (const PixelBox& g : gathered) addBox(boxes, g);
    }
}

}  // namespace

LookHash& LookHash::add(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return add(static_cast<uint64_t>(bits));
}

std::vector<PixelBox> changedArea(const std::vector<CommandLook>& before, const std::vector<CommandLook>& now,
                                  const PixelBox& canvas) {
    // Each key's places in the frame before, in order; a command of this frame takes the first
    // place after the last one taken, so that what is kept keeps its order.
    std::unordered_map<uint64_t, std::vector<size_t>> places;
    places.reserve(before.size());
    for (size_t i = before.size(); i-- > 0;) places[before[i].key].push_back(i);  // last first
    std::vector<bool> kept(before.size(), false), keptNow(now.size(), false);
    std::vector<PixelBox> boxes;
    size_t last = 0;
    bool any = false;
    for (size_t n = 0; n < now.size(); ++n) {
        auto it = places.find(now[n].key);
        if (it == places.end()) continue;
        std::vector<size_t>& at = it->second;
        while (!at.empty() && any && at.back() <= last) at.pop_back();
        if (at.empty()) continue;
        last = at.back();
        at.pop_back();
        kept[last] = keptNow[n] = true;
        any = true;
    }
    // A turning wedge over a still picture that keeps its place among the kept commands
    // changes only where its rays swept. Its place: how many kept commands come before it.
    std::map<std::pair<uint64_t, size_t>, size_t> wedges;
    for (size_t i = 0, rank = 0; i < before.size(); rank += kept[i], ++i)
        if (!kept[i] && before[i].picture != 0) wedges[{before[i].picture, rank}] = i;
    for (size_t n = 0, rank = 0; n < now.size(); rank += keptNow[n], ++n) {
        if (keptNow[n] || now[n].picture == 0) continue;
        auto it = wedges.find({now[n].picture, rank});
        if (it == wedges.end()) continue;
        if (auto sweeps = sweptBy(before[it->second], now[n])) {
            for (const PixelBox& b : *sweeps) addBox(boxes, intersect(intersect(b, now[n].box), canvas));
            kept[it->second] = keptNow[n] = true;
        }
        wedges.erase(it);
    }
    for (size_t n = 0; n < now.size(); ++n)
        if (!keptNow[n]) addBox(boxes, intersect(now[n].box, canvas));
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) addBox(boxes, intersect(before[i].box, canvas));
    if (canvas.empty()) return {};
    gather(boxes, canvas);
    long long area = 0;  // overlaps counted twice: they are painted twice
    for (const PixelBox& b : boxes) area += b.area();
    if (static_cast<double>(area) > kWholeShare * static_cast<double>(canvas.area())) return {canvas};
    return boxes;
}

}  // namespace spin
