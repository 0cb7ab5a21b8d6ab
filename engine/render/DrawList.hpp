#pragma once
// One frame as a flat list of drawing commands, in the order they are painted. Built from
// the loaded scenes by buildDrawList, executed by a painter (backends/sdl/SdlPainter).
// Everything is in canvas units (origin at the centre, y up; platform/Screen.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/TextLayout.hpp"
#include "platform/Assets.hpp"
#include "platform/Math.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

class Engine;
class ParticleEmitter;
struct UiNode;

// A block of text, laid out by the painter with the rules of engine/ui/TextLayout (it alone
// has the faces to measure with).
using DrawText = TextBlock;

struct DrawCommand {
    enum class Kind : uint8_t { Image, Text };
    Kind kind = Kind::Image;
    Affine transform;  // the command's units -> canvas units
    Rect rect;         // where it goes, in the command's units
    Color color;       // group alpha already multiplied in
    bool clipped = false;
    Rect clip;  // canvas units, axis-aligned
    // Image: the sprite (none: a plain rectangle of `color`), its fill and nine-slice.
    Sprite sprite;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool nineSlice = false;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in command units
    // Text: index into DrawList::texts.
    int text = -1;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    std::vector<DrawText> texts;
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    Vec2 canvas{kCanvasWidth, kCanvasHeight};  // the canvas's size, as the screen shaped it
    std::string language = "en";               // picks the Han face
    // The engine frame it shows; painters tell motion from consecutive frames. -1: a list of
    // its own, each paint of it standing alone.
    int64_t frame = -1;

    void clear() {
        commands.clear();
        texts.clear();
    }
};

// Walks the loaded scenes in draw order (see engine/ui/UiWalk.hpp) and appends their images,
// labels and widgets; open drop-down lists come last, above everything.
void buildDrawList(Engine& engine, DrawList& out);

// The particles of one emitter, appended where the emitter stands in the draw order: one
// Image command a particle, oldest first, so that any painter draws them through its sprite
// path (a square of the particle's size and colour, the sprite stretched over it; no sprite:
// a plain square). `node` gives the emitter's world matrix, group alpha and clip.
void appendParticles(const ParticleEmitter& emitter, const UiNode& node, DrawList& out);

}  // namespace spin
