#pragma once
// Builds interface objects for the authored scenes: rectangles placed by an anchor, images,
// labels and buttons in the game's look (scenes/ui/Theme.hpp). Every button made here gives
// feedback while pressed (PressFeedback) and sends its command to the scene's dispatcher.
// Words a player reads come from the language tables by key (docs/localisation.md); only
// numbers are written as they stand.
//
// Decorative images let presses through by default, so that a tap anywhere outside a
// button reaches what lies behind (the play scene's shoot area); panels that must stop
// presses say so.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/frontend/PriceTag.hpp"
#include "platform/Math.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

class Runtime;
class SceneObject;
class Image;
class Button;
class StyledText;

namespace ui {

// Anchor points in the parent's rectangle.
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vec2 kBottomRight{1.0f, 0.0f};

// A fixed-size rectangle: its centre sits at `position` from the anchor point.
struct At {
    Vec2 anchor = kCentre;
    Vec2 position{};
    Vec2 size{100.0f, 100.0f};
};

struct TextStyle {
    float size = 44.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Center;
};

class UiBuilder {
public:
    explicit UiBuilder(Runtime& runtime) : rt_(runtime) {}
    Runtime& runtime() const { return rt_; }

    // Gives `object`, placed as box() does, the place `wide` on a wide screen (ShapeLayout).
    SceneObject* shaped(SceneObject& object, At wide);

    // A root that covers the canvas.
    SceneObject* canvas(std::string name);
    SceneObject* box(std::string name, SceneObject* parent, At at);
    // A rectangle that follows its parent's, inset by `inset` on every side.
    SceneObject* fill(std::string name, SceneObject* parent, float inset = 0.0f);

    // An image of a catalogue sprite; `blocks` stops presses at it.
    Image* image(std::string name, SceneObject* parent, At at, std::string_view sprite, bool blocks = false);
    // A background picture stretched over the whole parent, to every edge of the screen
    // whatever its shape.
    Image* backdrop(std::string name, SceneObject* parent, std::string_view sprite, bool blocks = false);
    // A plain rectangle of one colour over the whole parent (dimming, flashes).
    Image* tint(std::string name, SceneObject* parent, Color color, bool blocks);

    // A label of words: the text of `key` in the current language.
    Text* words(std::string name, SceneObject* parent, At at, std::string_view key, TextStyle style);
    // A label of a number or a name, shown as it stands.
    Text* label(std::string name, SceneObject* parent, At at, std::string_view text, TextStyle style);
    // A label on an object that already draws something (a pill behind a count).
    Text* addLabel(SceneObject& object, std::string_view text, TextStyle style);
    StyledText* styledLabel(std::string name, SceneObject* parent, At at, std::string_view text,
                            TextStyle style);

    // A button drawn as a sprite (a round icon, a badge).
    Button* button(std::string name, SceneObject* parent, At at, std::string_view sprite,
                   std::string command);
    // A wide button with the words of `key` (and, with `icon`, a small picture at its left).
    Button* captionButton(std::string name, SceneObject* parent, At at, std::string_view sprite,
                          std::string_view key, std::string command, std::string_view icon = {});
    // The same with a number for its caption (a price).
    Button* numberButton(std::string name, SceneObject* parent, At at, std::string_view sprite,
                         std::string_view number, std::string command, std::string_view icon = {});
    // The captions of `buttons` (and any other labels given) shrink together: to the size at
    // which the longest fits, never one alone (Text::fitGroup). `group` names the row; it
    // holds them all.
    void sameType(SceneObject& group, std::initializer_list<Button*> buttons);
    void sameType(SceneObject& group, const std::vector<Text*>& labels);

    // The price tag of a face (a button's, or a price plate's) that costs `price` gems: its
    // sprite as it is now while the balance pays, grey while the balance is short.
    PriceTag priceTag(Image& face, int price);

private:
    Text* caption(Button& button, At at, std::string_view icon);
    Runtime& rt_;
};

}  // namespace ui
}  // namespace spin
