/*
 * Activates the app through the runtime's social layer, which is started here if it was not yet
 * initialised.
 */
#include "game/ads/AppEventsManager.hpp"

#include "platform/Ref.hpp"
#include "platform/Runtime.hpp"

namespace spin {

void AppEventsManager::onFirstFrame() {
    Social& social = runtime().social();
    if (social.isInitialized()) {
        social.activateApp();
        return;
    }
    // Init may answer after this component has gone, so the callback checks its Ref first.
    social.init([self = Ref<AppEventsManager>(this)] {
        if (AppEventsManager* m = self.get()) m->InitCallback();
    });
}

void AppEventsManager::InitCallback() {
    Social& social = runtime().social();
    if (social.isInitialized())
        social.activateApp();
    else
        runtime().log().error("the social layer failed to initialise; the app activation is not reported");
}

}  // namespace spin
