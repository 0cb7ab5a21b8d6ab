#include "backends/painter/ChangedArea.hpp"

#include <cstring>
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
    std::vector<bool> kept(before.size(), false);
    std::vector<PixelBox> boxes;
    size_t last = 0;
    bool any = false;
    for (const CommandLook& c : now) {
        auto it = places.find(c.key);
        bool found = false;
        if (it != places.end()) {
            std::vector<size_t>& at = it->second;
            while (!at.empty() && any && at.back() <= last) at.pop_back();
            if (!at.empty()) {
                last = at.back();
                at.pop_back();
                kept[last] = true;
                any = found = true;
            }
        }
        if (!found) addBox(boxes, intersect(c.box, canvas));
    }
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
