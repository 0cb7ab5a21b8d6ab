#include "engine/prefs/StoreNotice.hpp"

#include <string>

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

// Counts real time, so that a paused game (time scale 0) still sees the notice go.
class StoreNoticeTimer final : public Component {
public:
    float secondsLeft = kStoreNoticeSeconds;

protected:
    void onFrame() override {
        secondsLeft -= runtime().time().unscaledDeltaTime();
        if (secondsLeft <= 0.0f) runtime().destroy(&object());
    }
};

Text* label(Runtime& rt, const char* name, SceneObject* parent, float top, float height,
            std::string_view text, float size, Color color) {
    SceneObject* o = rt.create(name, parent);
    o->add<RectTransform>()->setFixed({0.5f, 1.0f}, {0.0f, top - height / 2}, {920.0f, height});
    Text* t = o->add<Text>();
    t->setText(text);
    t->fontSize = size;
    t->color = color;
    t->shrinkToFit = true;
    return t;
}

}  // namespace

void showStoreNotice(Runtime& rt, std::string_view problem) {
    SceneObject* root = rt.create("StoreNotice");
    root->add<RectTransform>()->stretchToParent();
    root->add<Group>()->blocksTaps = false;
    root->add<StoreNoticeTimer>();

    // A dark band across the top of the canvas, clear of the notch and of the first row of
    // buttons of most screens.
    SceneObject* band = rt.create("Band", root);
    auto* rect = band->add<RectTransform>();
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, -60.0f};
    rect->sizeDelta = {-60.0f, 300.0f};
    Image* back = band->add<Image>();
    back->color = Color::hex(0x1a1026e6);
    back->blocksTaps = false;

    label(rt, "Title", band, -30.0f, 80.0f, "Progress will not be saved", 60.0f, Color::hex(0xffd24aff))
        ->bold = true;
    label(rt, "Reason", band, -120.0f, 160.0f, problem, 36.0f, Color::hex(0xf2eefaff));
    rt.keepAcrossScenes(root);
}

}  // namespace spin
