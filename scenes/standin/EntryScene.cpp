/*
 * Shows the title screen and leads on to the menu. A timer started on the first frame and the
 * Start button both end in the same open(), so whichever comes first asks for the menu, and the
 * other finds the flag set and does nothing.
 */
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "scenes/SharedServices.hpp"
#include "scenes/standin/StandInScenes.hpp"
#include "scenes/ui/Theme.hpp"
#include "scenes/ui/UiBuilder.hpp"

namespace spin {

namespace {

constexpr float kTitleSeconds = 1.2f;

// Shows the title for a moment, then opens the menu; a tap opens it at once.
class EntryStandIn final : public Component {
public:
    void open() {
        if (opened_) return;
        opened_ = true;
        runtime().scenes().load("MainMenu");
    }

protected:
    void onFirstFrame() override { callLater("Open", kTitleSeconds, [this] { open(); }); }

private:
    bool opened_ = false;
};

}  // namespace

void buildEntryScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    ui::UiBuilder ui(rt);
    SceneObject* canvas = ui.canvas("Canvas");
    ui.image("Background", canvas, {ui::kCentre, {}, {1080, 1920}}, "Background1");
    ui.image("Logo", canvas, {ui::kCentre, {0, 180}, {960, 300}}, "Logo");
    ui.words("Tagline", canvas, {ui::kCentre, {0, -20}, {900, 70}}, "entry.tagline",
             {theme::kBody, theme::kTextSecondary});
    auto* entry = canvas->add<EntryStandIn>();
    // The command name is ignored, so whatever is dispatched in this scene opens the menu.
    scene.setDispatcher([entry = Ref<EntryStandIn>(entry)](const std::string&) {
        if (entry) entry->open();
    });
    ui.button("Start", canvas, {ui::kBottom, {0, 420}, {420, 150}}, "ButtonPlay", "Start");
}

}  // namespace spin
