/*
 * Assembles two ready-made views out of the builder's pieces and hands back the pointers their
 * callers drive. The text reader is a dimmed screen with a card, a scroll list and a close button,
 * all wired into one TextPanel component on the panel's root. The loading view is a plain stack of
 * images over the canvas, left inactive, whose bar the caller fills.
 */
#include "game/ui/SharedViews.hpp"

#include "game/frontend/TextPanel.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"

namespace spin::ui {

namespace {

constexpr Vec2 kCardSize{960, 1560};
constexpr Vec2 kViewSize{860, 1200};
constexpr float kBodySize = 38.0f;

}  // namespace

TextPanel* buildTextPanel(UiBuilder& ui, SceneObject& canvas) {
    SceneObject* p = screen(ui, canvas, "TextPanel", true);
    // Darker than other dialogs: a long read wants nothing showing through.
    p->child(0)->get<Image>()->color = theme::kDim.withAlpha(0.96f);
    SceneObject* card = dialogCard(ui, p, "Card", {0, 40}, kCardSize);
    auto* panel = p->add<TextPanel>();
    panel->title = dialogHeader(ui, card, "entry.termsTitle", 700.0f);
    // The view's centre lies 170 + 600 = 770 below the card's top, so it spans 170 to 1370 of the
    // 1560. That leaves 190 at the bottom, just clear of the close button, whose top edge is 110 +
    // 70 = 180 up.
    ScrollList list = scrollList(ui, card, "Scroll", {kTop, {0, -170 - kViewSize.y * 0.5f}, kViewSize});
    list.view->lineStep = kBodySize * 3.0f;
    auto* body = list.content->add<StyledText>();
    body->fontSize = kBodySize;
    body->color = theme::kText;
    body->horizontalAlign = HorizontalAlign::Left;
    body->verticalAlign = VerticalAlign::Top;
    body->wrap = true;
    // A long text keeps its size and is scrolled; shrinking it to the rectangle would defeat the
    // list.
    body->shrinkToFit = false;
    panel->body = body;
    panel->scroll = list.view;
    panel->bodyWidth = kViewSize.x;
    Button* close = ui.captionButton("CloseText", card, {kBottom, {0, 110}, {420, 140}}, "ButtonBlue",
                                     "common.close", "", "IconClose");
    // The callback holds a Ref and checks it, so a press that finds the panel gone does nothing.
    close->onClick.push_back([panel = Ref<TextPanel>(panel)] {
        if (TextPanel* t = panel.get()) t->hide();
    });
    // The card did not exist yet when screen() made the panel, so its pop is attached here.
    appearWith(*p, card);
    return panel;
}

LoadingView buildLoadingView(UiBuilder& ui, SceneObject& canvas, bool opaque, std::string_view captionKey) {
    SceneObject* s = ui.fill("LoadingScreen", &canvas);
    if (opaque) {
        ui.backdrop("Background", s, "Background1", true);
        ui.image("Logo", s, {kCentre, {0, 160}, {960, 300}}, "Logo");
    } else {
        // Fully transparent but blocking: the scene stays visible while its buttons get no
        // presses.
        ui.tint("Catcher", s, Color{0, 0, 0, 0}, true);
    }
    // image() turns preserveAspect on; both bar images turn it off again to fill the same 640 by
    // 56 rectangle, so that the fill covers its back exactly.
    ui.image("BarBack", s, {kCentre, {0, -420}, {640, 56}}, "LoadingBarBack")->preserveAspect = false;
    Image* bar = ui.image("BarFill", s, {kCentre, {0, -420}, {640, 56}}, "LoadingBarFill");
    bar->preserveAspect = false;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    ui.words("Caption", s, {kCentre, {0, -510}, {700, 60}}, captionKey,
             {theme::kBody, theme::kTextSecondary});
    s->setActive(false);
    return {s, bar};
}

}  // namespace spin::ui
