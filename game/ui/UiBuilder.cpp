/*
 * Creates scene objects through the runtime and dresses them with components. The calls are
 * layered: box() and fill() make the rectangles, the image and label calls add one component to
 * those, and the captioned buttons combine button() with caption(). The builder keeps no state
 * besides the runtime reference, so calls depend on each other only through the objects passed in.
 * Those objects belong to the scene; callers get plain pointers to adjust further.
 */
#include "game/ui/UiBuilder.hpp"

#include "game/localisation/Translate.hpp"
#include "game/ui/PressFeedback.hpp"
#include "game/ui/ShapeLayout.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"

namespace spin::ui {

SceneObject* UiBuilder::canvas(std::string name) {
    SceneObject* o = rt_.create(std::move(name));
    o->add<RectTransform>()->stretchToParent();
    return o;
}

// Takes the object's current rectangle as its tall place, so it must be placed before this call.
// An object without a rectangle is returned unchanged.
SceneObject* UiBuilder::shaped(SceneObject& object, At wide) {
    if (const auto* rect = object.get<RectTransform>())
        object.add<ShapeLayout>(At{rect->anchorMin, rect->anchoredPosition, rect->sizeDelta}, wide);
    return &object;
}

SceneObject* UiBuilder::box(std::string name, SceneObject* parent, At at) {
    SceneObject* o = rt_.create(std::move(name), parent);
    o->add<RectTransform>()->setFixed(at.anchor, at.position, at.size);
    return o;
}

SceneObject* UiBuilder::fill(std::string name, SceneObject* parent, float inset) {
    SceneObject* o = rt_.create(std::move(name), parent);
    auto* rect = o->add<RectTransform>();
    rect->stretchToParent();
    // On a stretched rectangle sizeDelta is relative to the parent: an inset of 10 gives -20, 10
    // for each side.
    rect->sizeDelta = {-2.0f * inset, -2.0f * inset};
    return o;
}

Image* UiBuilder::image(std::string name, SceneObject* parent, At at, std::string_view sprite, bool blocks) {
    Image* img = box(std::move(name), parent, at)->add<Image>();
    img->sprite = rt_.assets().sprite(sprite);
    img->preserveAspect = true;
    img->blocksTaps = blocks;
    return img;
}

Image* UiBuilder::backdrop(std::string name, SceneObject* parent, std::string_view sprite, bool blocks) {
    Image* img = fill(std::move(name), parent)->add<Image>();
    img->sprite = rt_.assets().sprite(sprite);
    img->blocksTaps = blocks;
    return img;
}

Image* UiBuilder::tint(std::string name, SceneObject* parent, Color color, bool blocks) {
    Image* img = fill(std::move(name), parent)->add<Image>();
    img->color = color;
    img->blocksTaps = blocks;
    return img;
}

namespace {

// A template, so that Text and StyledText get the same styling and the caller gets its own label
// type back. Labels shrink to fit unless the caller turns that off afterwards.
template <class T>
T* styleLabel(T* t, std::string_view text, const TextStyle& style) {
    t->fontSize = style.size;
    t->color = style.color;
    t->bold = style.bold;
    t->horizontalAlign = style.align;
    t->shrinkToFit = true;
    t->setText(text);
    return t;
}

}  // namespace

Text* UiBuilder::label(std::string name, SceneObject* parent, At at, std::string_view text, TextStyle style) {
    return styleLabel(box(std::move(name), parent, at)->add<Text>(), text, style);
}

// The label starts blank; translate() is then given the key to supply the words.
Text* UiBuilder::words(std::string name, SceneObject* parent, At at, std::string_view key, TextStyle style) {
    Text* t = label(std::move(name), parent, at, "", style);
    translate(*t, key);
    return t;
}

Text* UiBuilder::addLabel(SceneObject& object, std::string_view text, TextStyle style) {
    return styleLabel(object.add<Text>(), text, style);
}

StyledText* UiBuilder::styledLabel(std::string name, SceneObject* parent, At at, std::string_view text,
                                   TextStyle style) {
    return styleLabel(box(std::move(name), parent, at)->add<StyledText>(), text, style);
}

Button* UiBuilder::button(std::string name, SceneObject* parent, At at, std::string_view sprite,
                          std::string command) {
    SceneObject* o = box(std::move(name), parent, at);
    Image* img = o->add<Image>();
    img->sprite = rt_.assets().sprite(sprite);
    img->preserveAspect = true;
    Button* b = o->add<Button>();
    b->command = std::move(command);
    // PressFeedback looks up the Button on its own object when enabled, so the Button goes on
    // first.
    o->add<PressFeedback>();
    return b;
}

// Adds a blank caption, and the icon if one is named, for the caller to fill. `at` must be the
// button's own place, since its size sets every measure here. For 420 by 140 with an icon, the
// words start 128.8 from the left and stop 39.2 from the right: 252 wide, centred 44.8 right of
// the middle. The icon ends at 120.4, clear of them.
Text* UiBuilder::caption(Button& b, At at, std::string_view icon) {
    b.object().get<Image>()->preserveAspect = false;  // wide buttons stretch by their borders
    const float h = at.size.y;
    // The words keep clear of the rounded ends and of the icon: a caption that ran into
    // them would read as cut off. It sits a little above the middle: the lip takes the bottom.
    const float end = h * 0.28f;
    float left = end;
    if (!icon.empty()) {
        image("Icon", &b.object(), {kLeft, {h * 0.55f, h * 0.04f}, {h * 0.62f, h * 0.62f}}, icon);
        left = h * 0.92f;
    }
    // Centred in what is left of the button, so that a builder may still move it from the
    // middle.
    return label("Caption", &b.object(),
                 {kCentre, {(left - end) * 0.5f, h * 0.04f}, {at.size.x - left - end, h * 0.62f}}, "",
                 {h * 0.38f, theme::kText, true});
}

// Finds each caption by the child name "Caption" that caption() gives it; the two must stay the
// same, or the buttons silently drop out of the group. Null buttons and buttons without a caption
// are skipped.
void UiBuilder::sameType(SceneObject& group, std::initializer_list<Button*> buttons) {
    std::vector<Text*> captions;
    for (Button* b : buttons)
        if (SceneObject* c = b ? b->object().findChild("Caption") : nullptr)
            captions.push_back(c->get<Text>());
    sameType(group, captions);
}

// Only marks the labels as sharing a group; no size is worked out here. Null entries are skipped,
// so the overload above need not check what it collects.
void UiBuilder::sameType(SceneObject& group, const std::vector<Text*>& labels) {
    for (Text* t : labels)
        if (t) t->fitGroup = &group;
}

// The same `at` places the button and measures its caption, so the two agree. A later change of
// the button's size does not redo the caption's measures.
Button* UiBuilder::captionButton(std::string name, SceneObject* parent, At at, std::string_view sprite,
                                 std::string_view key, std::string command, std::string_view icon) {
    Button* b = button(std::move(name), parent, at, sprite, std::move(command));
    translate(*caption(*b, at, icon), key);
    return b;
}

Button* UiBuilder::numberButton(std::string name, SceneObject* parent, At at, std::string_view sprite,
                                std::string_view number, std::string command, std::string_view icon) {
    Button* b = button(std::move(name), parent, at, sprite, std::move(command));
    // The number is set directly, with no translation key, so a change of language leaves it
    // alone.
    caption(*b, at, icon)->setText(number);
    return b;
}

// Captures the face's sprite and tint as they are at this moment, so call it after the face has
// its final look and before anything turns it grey.
PriceTag UiBuilder::priceTag(Image& face, int price) {
    PriceTag tag{&face, price, face.sprite, rt_.assets().sprite("ButtonGray")};
    tag.affordableTint = face.color;
    return tag;
}

}  // namespace spin::ui
