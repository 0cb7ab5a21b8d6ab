#pragma once
// A grid layout: places the active children of its object in cells, row by row from the
// top-left (the block of columns aligned as `align` says), `columns` to a row. Each child
// gets anchors at the top-left corner, its size set to cellSize and its position to its
// cell; inactive children take no cell. While the component is disabled it places nothing
// and the children keep the places they were last given.
//
// With fitHeight the object's own height (sizeDelta.y) is set to the rows' extent, so that
// a grid inside a scroll view has the right content size.
#include <utility>

#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayout final : public Component {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    int columns = 1;
    Padding padding;
    HorizontalAlign align = HorizontalAlign::Left;
    bool fitHeight = false;

    static void fields(auto& t) {
        t.field("cellSize", &GridLayout::cellSize).within(0, bounds::kExtent);
        t.field("spacing", &GridLayout::spacing).within(-bounds::kExtent, bounds::kExtent);
        t.field("columns", &GridLayout::columns).within(0, 1000);
        const std::pair<const char*, float Padding::*> sides[] = {{"paddingLeft", &Padding::left},
                                                                  {"paddingRight", &Padding::right},
                                                                  {"paddingTop", &Padding::top},
                                                                  {"paddingBottom", &Padding::bottom}};
        for (const auto& side : sides) {
            auto set = [member = side.second](GridLayout& g, float v) { g.padding.*member = v; };
            t.setter(side.first, set).within(0, bounds::kExtent);
        }
        t.field("align", &GridLayout::align).names(kHorizontalAlignNames);
        t.field("fitHeight", &GridLayout::fitHeight);
    }
};

}  // namespace spin
