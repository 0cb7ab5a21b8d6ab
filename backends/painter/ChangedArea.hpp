#pragma once
// Which pixels of a frame differ from the frame painted before it, told from the two frames'
// commands alone: each command is reduced to a key (everything that decides its pixels) and
// the box of pixels it may touch. A command found in both frames, in the same order relative
// to the other commands found in both, paints what it painted before; every other one, new
// or gone, changes its box. Repainting those boxes from the bottom of the list up gives the
// same pixels as painting the whole frame.
#include <cstdint>
#include <vector>

#include "backends/painter/PixelBox.hpp"

namespace spin {

struct CommandLook {
    uint64_t key = 0;
    PixelBox box;
    // A radial fill of a picture drawn upright whatever its turn (a ring the same at every
    // angle): `picture` keys everything but the wedge, whose rays (angles in output pixels,
    // about the centre, out to `radius`) are then all that changes between two frames, and
    // only the pixels they swept are painted again. 0: not such a command.
    uint64_t picture = 0;
    float cx = 0, cy = 0, radius = 0;
    float inner = 0;  // the picture is clear nearer the centre than this: the rays change nothing there
    float from = 0, to = 0;  // radians
    bool wide = false;
};

// The boxes to repaint, each inside `canvas`: boxes close together are merged where their
// union costs few more pixels than they do, and boxes near one another are merged when there
// are more than a pass over the list each is worth. Empty when nothing changed. One box, the
// whole canvas, when so much changed that repainting it all costs about the same.
std::vector<PixelBox> changedArea(const std::vector<CommandLook>& before, const std::vector<CommandLook>& now,
                                  const PixelBox& canvas);

// A 64-bit hash built field by field.
struct LookHash {
    uint64_t h = 0xcbf29ce484222325ull;
    LookHash& add(uint64_t v) {
        h = (h ^ v) * 0x100000001b3ull;
        h ^= h >> 29;
        return *this;
    }
    LookHash& add(float v);
    LookHash& add(const void* p) { return add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
};

}  // namespace spin
