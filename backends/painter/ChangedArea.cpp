#include "backends/painter/ChangedArea.hpp"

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
// Past this many boxes, or this share of the canvas, the whole canvas is painted.
constexpr size_t kMaxBoxes = 24;
constexpr double kWholeShare = 0.7;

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

// The box of the pixels a ray about (cx, cy) out to `radius` sweeps turning from `a` to `b` the
// short way; empty when it did not move; nullopt when it turned too far to tell the way.
std::optional<PixelBox> swept(float cx, float cy, float radius, float a, float b) {
    float d = std::remainder(b - a, 2.0f * kPi);
    if (std::abs(d) < 1e-6f) return PixelBox{};
    if (std::abs(d) > kPi * 0.5f) return std::nullopt;
    if (d < 0) {
        a += d;
        d = -d;
    }
    float x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    auto take = [&](float angle) {
        const float x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    take(a);
    take(a + d);
    // The arc's extremes where it passes an axis.
    for (float axis = std::ceil(a / (kPi * 0.5f)) * kPi * 0.5f; axis < a + d; axis += kPi * 0.5f) take(axis);
    // The rays' antialiased edges, and a pixel for the sampling.
    return PixelBox{static_cast<int>(std::floor(x0)) - 3, static_cast<int>(std::floor(y0)) - 3,
                    static_cast<int>(std::ceil(x1)) + 3, static_cast<int>(std::ceil(y1)) + 3};
}

// What a wedge turning from `before` to `now` changes: the pixels both its rays swept.
std::optional<std::pair<PixelBox, PixelBox>> sweptBy(const CommandLook& before, const CommandLook& now) {
    if (before.wide != now.wide || before.cx != now.cx || before.cy != now.cy || before.radius != now.radius)
        return std::nullopt;
    auto from = swept(now.cx, now.cy, now.radius, before.from, now.from);
    auto to = swept(now.cx, now.cy, now.radius, before.to, now.to);
    if (!from || !to) return std::nullopt;
    return std::pair{*from, *to};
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
            addBox(boxes, intersect(intersect(sweeps->first, now[n].box), canvas));
            addBox(boxes, intersect(intersect(sweeps->second, now[n].box), canvas));
            kept[it->second] = keptNow[n] = true;
        }
        wedges.erase(it);
    }
    for (size_t n = 0; n < now.size(); ++n)
        if (!keptNow[n]) addBox(boxes, intersect(now[n].box, canvas));
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) addBox(boxes, intersect(before[i].box, canvas));
    long long area = 0;  // overlaps counted twice: they are painted twice
    for (const PixelBox& b : boxes) area += b.area();
    if (boxes.size() > kMaxBoxes ||
        static_cast<double>(area) > kWholeShare * static_cast<double>(canvas.area()))
        return {canvas};
    return boxes;
}

}  // namespace spin
