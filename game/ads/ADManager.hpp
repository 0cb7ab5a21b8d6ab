#pragma once
// The game's advert manager, its only user of the advert layer (platform/Ads.hpp). One
// lives for the whole run: the first one created is the instance and is kept across scenes;
// a copy that comes with a later scene removes its own object. Callers reach it through
// Instance() and do nothing while there is none:
//
//   if (ADManager* ads = ADManager::Instance()) ads->ShowAdsBasedOnTimer();
//
// It keeps a banner on screen, an interstitial and a rewarded video loaded, shows the
// interstitial at a level's end or a pause once its timer of game time has run out, and
// credits 35 gems for a video watched to the end, to the play scene or the menu, whichever
// is open.
//
// The interstitial timer, from (isTimerRunning, isTimerFinished):
//
//   state     (running, finished)   CheckForTimerStarting   AdsTimer's wait ends   ShowAdsBasedOnTimer
//   idle      (false, false)        starts AdsTimer         -                      nothing
//   counting  (true,  false)        nothing                 due                    nothing
//   due       (false, true)         nothing                 -                      the interstitial, then
//                                                                                  counting anew at once
//
// ResetTimer clears both flags from any state, stops the manager's routines and counts anew.
// The wait is game time: it stands still while the time scale is 0 (the pause panel, the
// shops, an advert on screen) and goes on across scene changes.
//
// An interstitial or a video that fails to load is asked for again after 1 s, then 2, 4, ...
// up to 60 s between tries, in real time; a load that succeeds starts the delays at 1 s
// again. Handlers run on the main thread (the layer hands the network's events over).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ads.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class ADManager final : public Component {
public:
    enum class BannerPositionEnum { Top = 0, Bottom = 1 };

    // What a watched video credits, whatever the network says it grants.
    static constexpr int32_t kRewardGems = 35;
    // The delays between tries of a failed load.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 60.0;

    // The live manager, or null when there is none: every manager makes itself the instance
    // when it is created (before any other object can ask), unless one lives already.
    static ADManager* Instance() { return _instance.get(); }

    // ---- Scene settings ----
    // Switches the three units to the network's public test units on the first frame.
    bool TestADS = false;
    BannerPositionEnum BannerPosition = BannerPositionEnum::Bottom;
    float showInterstitialAfterSeconds = 40.0f;
    std::string bannerID;
    std::string interstitialID;
    std::string rewardedVideoID;

    // ---- State ----
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> bannerView;
    bool isTimerRunning = false;
    bool isTimerFinished = false;

    // ---- Operations ----
    // Makes and loads a new rewarded video.
    void RequestRewardBasedVideo();
    void HideBanner();
    // Shows the interstitial if it has loaded, then asks for a new one either way.
    void ShowInterstitial();
    // Shows the rewarded video (loaded or not), or asks for one when there is none. The
    // reward comes later, with the network's earned-reward event.
    void ShowRewardedVideo();
    // True once a rewarded-video object exists; whether it has loaded is not asked.
    bool isRewardedVideoAvailable() const;
    // At a level's end and at a pause: the interstitial if the timer is due, and the timer
    // counts anew.
    void ShowAdsBasedOnTimer();
    // Starts the timer unless it is counting or due.
    void CheckForTimerStarting();
    void ResetTimer();

    // ---- Event handlers (sender, and the event's data) ----
    void HandleOnAdLoaded(BannerView& sender);
    void HandleOnAdFailedToLoad(BannerView& sender, const AdError& error);
    void HandleOnAdOpened(BannerView& sender);
    void HandleOnAdClosed(BannerView& sender);
    void HandleInterstitialOnAdLoaded(InterstitialAd& sender);
    void HandleInterstitialOnAdFailedToLoad(InterstitialAd& sender, const AdError& error);
    void HandleInterstitialOnAdOpened(InterstitialAd& sender);
    void HandleInterstitialOnAdClosed(InterstitialAd& sender);
    void HandleRewardedAdLoaded(RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(RewardedAd& sender, const AdError& error);
    void HandleRewardedAdOpening(RewardedAd& sender);
    void HandleRewardedAdFailedToShow(RewardedAd& sender, const AdError& error);
    void HandleUserEarnedReward(RewardedAd& sender, const Reward& reward);
    void HandleRewardedAdClosed(RewardedAd& sender);

    // The delay before the next try of a failed load, 0 while none is waiting (for tests).
    double interstitialRetryIn() const { return interstitialRetry_.remaining; }
    double rewardedRetryIn() const { return rewardedRetry_.remaining; }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void RequestBanner();
    void RequestInterstitial();
    AdRequest CreateAdRequest() const { return AdRequest{}; }
    Routine AdsTimer();

    // A failed load waits, longer after each failure in a row.
    struct Retry {
        double next = kFirstRetrySeconds;
        double remaining = 0.0;
        void failed() {
            remaining = next;
            next = next * 2.0 < kLongestRetrySeconds ? next * 2.0 : kLongestRetrySeconds;
        }
        void loaded() { next = kFirstRetrySeconds; }
        void cancel() { remaining = 0.0; }
        // True when the wait ends within `seconds`.
        bool due(double seconds) {
            if (remaining <= 0.0) return false;
            remaining -= seconds;
            if (remaining > 1e-9) return false;
            remaining = 0.0;
            return true;
        }
    };
    Retry interstitialRetry_, rewardedRetry_;

    static inline Ref<ADManager> _instance;
};

}  // namespace spin
