/*
 * Opens a link's address on the device, or falls back to the shipped text in a panel when the
 * address is empty or refused. LinkButton hooks its click in onCreate and goes through the menu's
 * OpenLink while a menu exists, otherwise through openAddressOrText.
 */
#include "game/frontend/LinkButton.hpp"

#include "game/audio/SoundManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/TextPanel.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"

namespace spin {

void openAddressOrText(Runtime& runtime, std::string_view url, TextPanel* panel, std::string_view titleKey,
                       std::string_view asset, std::string_view who) {
    if (!url.empty()) {
        if (runtime.device().openAddress(url)) return;
        runtime.log().warn(std::string(who) + ": the address \"" + std::string(url) +
                           "\" could not be opened; showing the text instead");
    }
    if (panel) panel->show(titleKey, asset);
}

void LinkButton::onCreate() {
    // The handler holds a Ref and looks it up at each click, so a click after the link is gone
    // does nothing.
    if (Button* b = object().get<Button>())
        b->onClick.push_back([self = Ref<LinkButton>(this)] {
            if (LinkButton* link = self.get()) link->open();
        });
}

void LinkButton::open() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->clickSound);
    MainMenuManager* menu = MainMenuManager::instance.get();
    if (!menu) {
        openAddressOrText(runtime(), url, textPanel.get(), titleKey, textAsset, "link");
        return;
    }
    // In the menu the address goes through its OpenLink, which logs a refusal.
    if (!url.empty() && menu->OpenLink(url)) return;
    if (TextPanel* panel = textPanel.get()) panel->show(titleKey, textAsset);
}

}  // namespace spin
