// The menu's keyboard: Escape closes what is open, top-most first, as its own button would.
//
//   open                              Escape does
//   the reader of a shipped text      closes it
//   how to play in the time mode      HowToPlayTimeMode
//   shop                              BackShop
//   country list                      CountryFlagBack
//   language, settings, leaderboard   LanguageBack, SettingBack, LeaderboardBack
//   level grid                        Home
//
// The start-up chooser and the how-to-play panel wait for their own buttons. The scrolling
// keys go to the scroll view that is shown (engine/ui).
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"

namespace spin::menu {

namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

void onEscape(MainMenuManager& m, TextPanel* texts) {
    if (texts && texts->object().activeInHierarchy()) {
        texts->hide();
        return;
    }
    const struct {
        const Ref<SceneObject>& panel;
        const char* command;
    } order[] = {
        {m.howToPlayTimeMode, "HowToPlayTimeMode"},
        {m.ShopPanel, "BackShop"},
        {m.countrySelectionPanel, "CountryFlagBack"},
        {m.languageSelectionPanel, "LanguageBack"},
        {m.settingPanel, "SettingBack"},
        {m.leaderboardPanel, "LeaderboardBack"},
        {m.LevelSelectionPanel, "Home"},
    };
    for (const auto& o : order)
        if (shown(o.panel)) {
            m.OnButtonClick(o.command);
            return;
        }
}

}  // namespace

void bindMenuShortcuts(Scene& scene, MainMenuManager& m, TextPanel& texts) {
    scene.setKeyHandler([menu = Ref<MainMenuManager>(&m), reader = Ref<TextPanel>(&texts)](Key key) {
        if (key != Key::Escape) return;
        if (MainMenuManager* mm = menu.get()) onEscape(*mm, reader.get());
    });
}

}  // namespace spin::menu
