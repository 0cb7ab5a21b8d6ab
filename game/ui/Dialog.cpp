/*
 * Builds the pieces that dialogs share, from full screens and cards to buttons, gem counts, a
 * spinner and scroll lists. The builders create their objects under a given parent and return what
 * the caller goes on to fill or change. A screen starts hidden, and appearWith adds the animation
 * that plays when it is shown.
 */
#include "game/ui/Dialog.hpp"

#include "game/ui/Appear.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Text.hpp"

namespace spin::ui {

SceneObject* screen(UiBuilder& ui, SceneObject& parent, std::string name, bool dim) {
    SceneObject* p = ui.fill(std::move(name), &parent);
    // Both branches lay a tint over the screen; the catcher's has alpha 0, so what lies behind
    // keeps its look.
    if (dim)
        ui.tint("Dim", p, theme::kDim, true);
    else
        ui.tint("Catcher", p, Color{0, 0, 0, 0}, true);
    p->setActive(false);
    return p;
}

void appearWith(SceneObject& panel, SceneObject* card) { addAppear(panel, card); }

SceneObject* dialogCard(UiBuilder& ui, SceneObject* parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject* c = ui.box(std::move(name), parent, {kCentre, position, size});
    Image* frame = c->add<Image>();
    frame->sprite = ui.runtime().assets().sprite("DialogFrame");
    return c;
}

Text* dialogHeader(UiBuilder& ui, SceneObject* card, std::string_view title, float width) {
    Image* band = ui.image("Header", card, {kTop, {0, -4}, {width, 128}}, "DialogHeader");
    band->preserveAspect = false;
    return ui.words("Title", &band->object(), {kCentre, {0, 8}, {width - 60.0f, 90}}, title,
                    {theme::kHeading * 0.85f, theme::kText, true});
}

Button* iconButton(UiBuilder& ui, SceneObject* parent, std::string name, At at, std::string_view icon,
                   std::string command, std::string_view caption) {
    // The caller's size is overwritten because the caption is placed for a 150 unit button: its
    // box starts 84 below the centre, 9 clear of the button's edge at 75.
    at.size = {150, 150};
    Button* b = ui.button(std::move(name), parent, at, icon, std::move(command));
    ui.words("Caption", &b->object(), {kCentre, {0, -108}, {236, 48}}, caption,
             {theme::kSmall, theme::kTextSecondary, true});
    return b;
}

Text* gemPill(UiBuilder& ui, SceneObject* parent, At at) {
    Image* pill = ui.image("Gems", parent, at, "TextField");
    pill->preserveAspect = false;
    const float h = at.size.y;
    // Icon and margins take 1.3 heights and the number gets the rest: a 300 by 80 pill leaves it
    // 196. A pill no wider than 1.3 times its height leaves nothing.
    const float w = at.size.x - h * 1.3f;
    ui.image("GemIcon", &pill->object(), {kLeft, {h * 0.55f, 2}, {h * 0.8f, h * 0.8f}}, "GemIcon");
    return ui.label("GemsText", &pill->object(), {kRight, {-(w * 0.5f + h * 0.3f), 0}, {w, h * 0.62f}}, "0",
                    {h * 0.5f, theme::kGoldLight, true, HorizontalAlign::Right});
}

SceneObject* spinner(UiBuilder& ui, SceneObject* parent, std::string name, At at) {
    SceneObject* s = ui.box(std::move(name), parent, at);
    Image* ring = ui.image("Ring", s, {kCentre, {}, at.size}, "Ring150");
    ring->color = Color{1.0f, 1.0f, 1.0f, 0.6f};
    SceneObject* orbit = ui.fill("Orbit", s);
    // Only the orbit turns, carrying the ball with it; the ring stays still.
    addSpin(*orbit, 1.2f);
    // The ring's tube sits at 150 of its 364 units.
    const float r = at.size.x * 150.0f / 364.0f;
    // At a size of 182, r is 75, which puts the ball's centre on the tube.
    ui.image("Ball", orbit, {kCentre, {0, r}, {at.size.x * 0.2f, at.size.x * 0.2f}}, "Ball");
    return s;
}

ScrollList scrollList(UiBuilder& ui, SceneObject* parent, std::string name, At at) {
    SceneObject* viewport = ui.box(std::move(name), parent, at);
    auto* view = viewport->add<ScrollView>();
    view->vertical = true;
    view->horizontal = false;
    SceneObject* content = ui.runtime().create("Content", viewport);
    auto* rect = content->add<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 1.0f};
    // The pivot is the content's top edge and the anchor the viewport's middle, so half the height
    // up brings both tops together; a larger sizeDelta.y then extends the content downwards only.
    rect->anchoredPosition = {0.0f, at.size.y * 0.5f};
    rect->sizeDelta = {at.size.x, at.size.y};
    view->content = rect;
    return {view, content};
}

}  // namespace spin::ui
