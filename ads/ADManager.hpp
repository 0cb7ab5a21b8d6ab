#pragma once
// The game's advert manager: one for the whole run, reached through Instance().
//
// Only the operations that the play scene and the menus call stand here so far, so that
// their callers are written once, in their final form:
//
//   if (ADManager* ads = ADManager::Instance()) ads->ShowAdsBasedOnTimer();
//
// No scene carries an ADManager yet, so Instance() is null and every such call does nothing.
// The adverts themselves (banner, interstitial timer, rewarded videos and their reward)
// arrive with the advert network; they fill in these operations without changing callers.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class ADManager : public Component {
public:
    // The live manager, or null when none exists (or the one there was has been destroyed).
    static ADManager* Instance() { return _instance.get(); }

    // Shows an interstitial when the advert timer has run out, and restarts the timer.
    virtual void ShowAdsBasedOnTimer() {}
    // Shows a rewarded video, or asks for one when none exists; the reward arrives later
    // through Controller::BuyGemsWithRealMoney.
    virtual void ShowRewardedVideo() {}
    // True once a rewarded-video object exists (whether it has loaded is not asked).
    virtual bool isRewardedVideoAvailable() const { return false; }
    // Starts the advert timer unless it is already counting or has run out.
    virtual void CheckForTimerStarting() {}

protected:
    static inline Ref<ADManager> _instance;
};

}  // namespace spin
