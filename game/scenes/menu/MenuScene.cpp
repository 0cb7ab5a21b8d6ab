#include "game/scenes/menu/MenuScene.hpp"

#include "game/ads/AdScenes.hpp"
#include "game/ads/BannerRoom.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/scenes/SharedServices.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/SharedViews.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

void buildMenuScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    placeRecordStores(rt);
    placeADManager(rt);
    ui::UiBuilder ui(rt);
    SceneObject* backdrop = ui.canvas("Canvas");
    ui.backdrop("Background", backdrop, "Background2");
    SceneObject* canvas = BannerRoom::under(*backdrop);
    auto* m = canvas->add<MainMenuManager>();

    // Drawn in this order: the hub, the panels it opens, the dialogs over them, then the
    // reader of the shipped texts and the loading screen above everything.
    TextPanel* texts = ui::buildTextPanel(ui, *canvas);
    menu::buildMainPanel(ui, *canvas, *m);
    menu::buildLevelPanel(ui, *canvas, *m);
    menu::buildSettingsPanel(ui, *canvas, *m, *texts);
    menu::buildLeaderboardPanel(ui, *canvas, *m);
    menu::buildLanguagePanels(ui, *canvas, *m);
    menu::buildShopPanel(ui, *canvas, *m);
    menu::buildHelpPanels(ui, *canvas, *m);
    texts->object().setAsLastSibling();
    // Over the banner's room too: nothing of the menu shows at its sides.
    const ui::LoadingView loading = ui::buildLoadingView(ui, *backdrop, true);
    m->loadingScreen = loading.screen;
    m->loadingBar = loading.bar;

    scene.setDispatcher([menu = Ref<MainMenuManager>(m)](const std::string& name) {
        if (menu) menu->OnButtonClick(name);
    });
    menu::bindMenuShortcuts(scene, *m, *texts);
}

}  // namespace spin
