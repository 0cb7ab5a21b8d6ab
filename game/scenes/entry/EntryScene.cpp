// The entry scene:
//
//   title          the logo, the tagline, a ball running round its ring while the game waits
//   terms panel    on a first run: what the player agrees to, links to both texts, accept
//   reader         the shipped texts (when an address is empty or cannot be opened)
//   loading bar    follows the menu's load (its Splash loads the menu until the play scene
//                  has run in this process)
//
// Its buttons: "TermsOfService", "PrivacyPolicy" and "AcceptTerms"; Escape closes the reader.
#include "game/scenes/entry/EntryScene.hpp"

#include <string_view>

#include "game/ads/AppEventsManager.hpp"
#include "game/frontend/Splash.hpp"
#include "game/frontend/StartupSplash.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/scenes/SharedServices.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/SharedViews.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

namespace {

// Addresses of the shipped texts for a release with a web site; empty opens them in the game.
constexpr std::string_view kTermsUrl = "";
constexpr std::string_view kPrivacyUrl = "";

// The wait before the menu loads. Loading the menu takes about 40 ms cold (an empty sprite
// folder) and 10 ms warm on the build machine (bench/menu_bench.cpp, EntryToMenu): a fifth of
// a second covers a cold start on a machine several times slower and still shows the title
// for a moment, where the component's default of 5 s made every start and every language
// change sit and wait.
constexpr float kSplashSeconds = 0.2f;

using namespace ui;

SceneObject* termsPanel(UiBuilder& ui, SceneObject& canvas) {
    SceneObject* p = screen(ui, canvas, "TermsPanel", true);
    p->add<Group>();
    SceneObject* card = dialogCard(ui, p, "Card", {0, -60}, {900, 1080});
    dialogHeader(ui, card, "entry.welcome");
    ui.words("Intro", card, {kTop, {0, -290}, {760, 250}}, "entry.termsIntro",
             {theme::kBody, theme::kText, false});
    ui.sameType(*card, {ui.captionButton("TermsOfService", card, {kTop, {0, -510}, {600, 120}}, "ButtonBlue",
                                         "entry.termsTitle", "TermsOfService"),
                        ui.captionButton("PrivacyPolicy", card, {kTop, {0, -650}, {600, 120}}, "ButtonBlue",
                                         "entry.privacyTitle", "PrivacyPolicy")});
    ui.captionButton("AcceptTerms", card, {kBottom, {0, 130}, {520, 160}}, "ButtonGreen", "entry.accept",
                     "AcceptTerms", "IconNext");
    appearWith(*p, card);
    return p;
}

}  // namespace

void buildEntryScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    UiBuilder ui(rt);
    SceneObject* canvas = ui.canvas("Canvas");
    ui.backdrop("Background", canvas, "Background1");
    ui.image("Logo", canvas, {kCentre, {0, 300}, {960, 300}}, "Logo");
    ui.words("Tagline", canvas, {kCentre, {0, 110}, {900, 70}}, "entry.tagline",
             {theme::kBody, theme::kTextSecondary});
    spinner(ui, canvas, "Waiting", {kCentre, {0, -200}, {220, 220}});

    auto* splash = canvas->add<StartupSplash>();
    canvas->add<AppEventsManager>();
    splash->splashDuration = kSplashSeconds;
    splash->termsUrl = std::string(kTermsUrl);
    splash->privacyUrl = std::string(kPrivacyUrl);
    splash->termAndConditionPanel = termsPanel(ui, *canvas);
    splash->textPanel = buildTextPanel(ui, *canvas);
    const LoadingView loading = buildLoadingView(ui, *canvas, false);
    splash->loadingScreen = loading.screen;
    splash->loadingBar = loading.bar;
    // Shown with the loading screen; its own object so that standing aside removes only it.
    SceneObject* loader = rt.create("Splash", loading.screen);
    auto* tutorialWay = loader->add<Splash>();
    tutorialWay->imgBar = loading.bar;
    loader->setActive(false);
    splash->splash = tutorialWay;

    Ref<StartupSplash> entry(splash);
    scene.setDispatcher([entry](const std::string& name) {
        StartupSplash* s = entry.get();
        if (!s) return;
        if (name == "TermsOfService")
            s->OnClickTermsOfService();
        else if (name == "PrivacyPolicy")
            s->OnClickPrivacyPolicy();
        else if (name == "AcceptTerms")
            s->OnClickTermAccept();
    });
    scene.setKeyHandler([reader = Ref<TextPanel>(splash->textPanel.get())](Key key) {
        if (TextPanel* t = reader.get(); t && key == Key::Escape) t->hide();
    });
}

}  // namespace spin
