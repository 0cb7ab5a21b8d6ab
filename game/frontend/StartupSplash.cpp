#include "game/frontend/StartupSplash.hpp"

#include "game/frontend/LinkButton.hpp"
#include "game/frontend/LoadProgress.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/Splash.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

void StartupSplash::onFirstFrame() {
    // The game may come back here from a paused scene (a language change): the wait below
    // runs on game time.
    runtime().time().setTimeScale(1.0f);
    if (runtime().prefs().readInt(keys::kIsFirstTimeGameOpened, 0) == 0) {
        if (SceneObject* panel = termAndConditionPanel.get()) panel->setActive(true);
        return;  // nothing more until the terms are accepted
    }
    if (SceneObject* panel = termAndConditionPanel.get()) panel->setActive(false);
    started_ = true;
    startRoutine("StartMainGame", StartMainGame());
}

Routine StartupSplash::StartMainGame() {
    co_await WaitSeconds{splashDuration};
    if (SceneObject* screen = loadingScreen.get()) screen->setActive(true);
    if (Splash* s = splash.get(); s && !MainMenuManager::DestroySplash) {
        s->object().setActive(true);  // its first frame loads build index 1, the menu
        co_return;
    }
    startRoutine("followLoad", followLoad(runtime().scenes().loadAsync("MainMenu"), loadingBar));
}

void StartupSplash::OnClickTermAccept() {
    // A second press during the fade would start a second wait and a second load.
    if (started_) return;
    started_ = true;
    Preferences& prefs = runtime().prefs();
    prefs.writeInt(keys::kIsFirstTimeGameOpened, 1);
    prefs.flush();
    if (SceneObject* panel = termAndConditionPanel.get()) {
        Group* group = panel->get<Group>();
        if (!group) group = panel->add<Group>();
        group->interactable = false;
        runtime().tweens().fade(*group, 0.0f, kTermsFadeSeconds, [p = Ref<SceneObject>(panel)] {
            if (SceneObject* o = p.get()) o->setActive(false);
        });
    }
    startRoutine("StartMainGame", StartMainGame());
}

void StartupSplash::OnClickTermsOfService() { openText(termsUrl, "entry.termsTitle", "Texts/Terms"); }
void StartupSplash::OnClickPrivacyPolicy() { openText(privacyUrl, "entry.privacyTitle", "Texts/Privacy"); }

void StartupSplash::openText(const std::string& url, std::string_view titleKey, std::string_view asset) {
    openAddressOrText(runtime(), url, textPanel.get(), titleKey, asset, "entry");
}

}  // namespace spin
