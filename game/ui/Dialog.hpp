#pragma once
// The pieces every menu panel is made of, in the game's one look: full-screen panels that
// open with a fade and a pop, dialog cards with their title band, round icon buttons with a
// caption, the gem balance pill and vertical scroll lists.
#include <string>
#include <string_view>

#include "game/ui/UiBuilder.hpp"

namespace spin {

class ScrollView;

namespace ui {

// A full-screen panel, hidden, that stops presses: over a dimmed screen with `dim`. The
// panel fades in each time it is shown, and `card` (when given later to appearWith) pops.
SceneObject* screen(UiBuilder& ui, SceneObject& parent, std::string name, bool dim);
// Gives `panel` its opening animation: the fade, and the pop of `card` (or none).
void appearWith(SceneObject& panel, SceneObject* card);

// A dialog card of `size` centred at `position` in its parent.
SceneObject* dialogCard(UiBuilder& ui, SceneObject* parent, std::string name, Vec2 position, Vec2 size);
// The band across the top of a card with the dialog's title.
Text* dialogHeader(UiBuilder& ui, SceneObject* card, std::string_view title, float width = 600.0f);

// A round icon button (150 across) with a caption under it.
Button* iconButton(UiBuilder& ui, SceneObject* parent, std::string name, At at, std::string_view icon,
                   std::string command, std::string_view caption);

// The gem balance in a dark pill: the label that shows it.
Text* gemPill(UiBuilder& ui, SceneObject* parent, At at);

// A vertical scroll view over `at`, clipped to it, and its content: a rectangle as wide as
// the view whose top starts at the view's top. The content's pivot is anchored in the middle
// of the view, so that a snap to an item centres it.
struct ScrollList {
    ScrollView* view = nullptr;
    SceneObject* content = nullptr;
};
ScrollList scrollList(UiBuilder& ui, SceneObject* parent, std::string name, At at);

// A waiting spinner: a ball running round a ring, `size` across.
SceneObject* spinner(UiBuilder& ui, SceneObject* parent, std::string name, At at);

// The body text style of the menus.
inline TextStyle bodyText(HorizontalAlign align = HorizontalAlign::Center) {
    return {44.0f, Color::hex(0xffffffff), false, align};
}

}  // namespace ui
}  // namespace spin
