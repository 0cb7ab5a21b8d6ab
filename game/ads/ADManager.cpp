#include "game/ads/ADManager.hpp"

#include <sstream>

#include "game/ads/house/HouseUnits.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

// The reward's amount as the network gives it: 10, 2.5.
std::string decimal(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

// A handler of the manager for an advert's event; it does nothing once the manager is gone.
template <class Sender, class... Args>
auto handler(ADManager* manager, void (ADManager::*handle)(Sender&, Args...)) {
    return [self = Ref<ADManager>(manager), handle](Sender& sender, Args... args) {
        if (ADManager* m = self.get()) (m->*handle)(sender, args...);
    };
}

}  // namespace

void ADManager::onCreate() {
    if (!_instance) {
        _instance = this;
        runtime().keepAcrossScenes(&object());
    } else if (_instance.get() != this) {
        runtime().destroy(&object());
    }
}

void ADManager::onFirstFrame() {
    if (TestADS) {
        bannerID = house::kTestBannerUnit;
        interstitialID = house::kTestInterstitialUnit;
        rewardedVideoID = house::kTestRewardedUnit;
    }
    // The requests go out at once; the network takes them while it starts.
    runtime().ads().initialize([self = Ref<ADManager>(this)](const InitializationStatus& status) {
        ADManager* m = self.get();
        if (!m) return;
        for (const auto& [name, adapter] : status)
            m->runtime().log().info(
                "Adapter: " + name +
                (adapter.state == AdapterState::Ready ? " is initialized." : " not ready."));
    });
    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void ADManager::onFrame() {
    // Real time: a video asked for from a shop must come back while the shop holds the game.
    const double seconds = runtime().time().unscaledDeltaTime();
    if (interstitialRetry_.due(seconds)) RequestInterstitial();
    if (rewardedRetry_.due(seconds)) RequestRewardBasedVideo();
}

// ---- Requests ------------------------------------------------------------------------

void ADManager::RequestBanner() {
    const AdPosition at = BannerPosition == BannerPositionEnum::Top ? AdPosition::Top : AdPosition::Bottom;
    bannerView = runtime().ads().createBanner(bannerID, AdSize::Banner, at);
    bannerView->onLoaded += handler(this, &ADManager::HandleOnAdLoaded);
    bannerView->onFailedToLoad += handler(this, &ADManager::HandleOnAdFailedToLoad);
    bannerView->onOpening += handler(this, &ADManager::HandleOnAdOpened);
    bannerView->onClosed += handler(this, &ADManager::HandleOnAdClosed);
    bannerView->load(CreateAdRequest());
    bannerView->show();
}

void ADManager::RequestInterstitial() {
    // This request stands for any try that was waiting.
    interstitialRetry_.cancel();
    interstitial = runtime().ads().createInterstitial(interstitialID);
    interstitial->onLoaded += handler(this, &ADManager::HandleInterstitialOnAdLoaded);
    interstitial->onFailedToLoad += handler(this, &ADManager::HandleInterstitialOnAdFailedToLoad);
    interstitial->onOpening += handler(this, &ADManager::HandleInterstitialOnAdOpened);
    interstitial->onClosed += handler(this, &ADManager::HandleInterstitialOnAdClosed);
    interstitial->load(CreateAdRequest());
}

void ADManager::RequestRewardBasedVideo() {
    rewardedRetry_.cancel();
    rewardedAd = runtime().ads().createRewarded(rewardedVideoID);
    rewardedAd->onLoaded += handler(this, &ADManager::HandleRewardedAdLoaded);
    rewardedAd->onFailedToLoad += handler(this, &ADManager::HandleRewardedAdFailedToLoad);
    rewardedAd->onOpening += handler(this, &ADManager::HandleRewardedAdOpening);
    rewardedAd->onFailedToShow += handler(this, &ADManager::HandleRewardedAdFailedToShow);
    rewardedAd->onUserEarnedReward += handler(this, &ADManager::HandleUserEarnedReward);
    rewardedAd->onClosed += handler(this, &ADManager::HandleRewardedAdClosed);
    rewardedAd->load(CreateAdRequest());
}

// ---- Showing -------------------------------------------------------------------------

void ADManager::HideBanner() {
    if (bannerView) bannerView->hide();
}

void ADManager::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    RequestInterstitial();
}

void ADManager::ShowRewardedVideo() {
    if (rewardedAd)
        rewardedAd->show();
    else
        RequestRewardBasedVideo();
}

bool ADManager::isRewardedVideoAvailable() const { return rewardedAd != nullptr; }

// ---- The interstitial timer -----------------------------------------------------------

void ADManager::ShowAdsBasedOnTimer() {
    if (!isTimerFinished) return;
    ShowInterstitial();
    isTimerRunning = false;
    isTimerFinished = false;
    stopAllRoutines();
    CheckForTimerStarting();
}

void ADManager::CheckForTimerStarting() {
    if (isTimerRunning || isTimerFinished) return;
    startRoutine("AdsTimer", AdsTimer());
}

void ADManager::ResetTimer() {
    isTimerRunning = false;
    isTimerFinished = false;
    stopAllRoutines();
    CheckForTimerStarting();
}

Routine ADManager::AdsTimer() {
    isTimerRunning = true;
    co_await WaitSeconds{showInterstitialAfterSeconds};
    isTimerRunning = false;
    isTimerFinished = true;
}

// ---- Banner events -------------------------------------------------------------------

void ADManager::HandleOnAdLoaded(BannerView&) { runtime().log().info("HandleAdLoaded event received"); }

void ADManager::HandleOnAdFailedToLoad(BannerView&, const AdError& error) {
    runtime().log().info("HandleFailedToReceiveAd event received with message: " + error.message);
}

void ADManager::HandleOnAdOpened(BannerView&) { runtime().log().info("HandleAdOpened event received"); }

void ADManager::HandleOnAdClosed(BannerView&) { runtime().log().info("HandleAdClosed event received"); }

// ---- Interstitial events -------------------------------------------------------------

void ADManager::HandleInterstitialOnAdLoaded(InterstitialAd& sender) {
    if (&sender == interstitial.get()) interstitialRetry_.loaded();
    runtime().log().info("HandleAdLoaded event received");
}

void ADManager::HandleInterstitialOnAdFailedToLoad(InterstitialAd& sender, const AdError& error) {
    // Asked again after a wait that grows with each failure in a row, not at once: a network
    // that always fails would otherwise be asked thousands of times a minute. Only the
    // current interstitial counts: one already replaced has a request after it.
    if (&sender == interstitial.get()) interstitialRetry_.failed();
    runtime().log().info("HandleFailedToReceiveAd event received with message: " + error.message);
}

void ADManager::HandleInterstitialOnAdOpened(InterstitialAd&) {
    runtime().log().info("HandleAdOpened event received");
}

void ADManager::HandleInterstitialOnAdClosed(InterstitialAd&) {
    RequestInterstitial();
    runtime().log().info("HandleAdClosed event received");
}

// ---- Rewarded-video events -----------------------------------------------------------

void ADManager::HandleRewardedAdLoaded(RewardedAd& sender) {
    if (&sender == rewardedAd.get()) rewardedRetry_.loaded();
    runtime().log().info("HandleRewardedAdLoaded event received");
}

void ADManager::HandleRewardedAdFailedToLoad(RewardedAd& sender, const AdError& error) {
    // As for the interstitial: without it a failed video would never come back.
    if (&sender == rewardedAd.get()) rewardedRetry_.failed();
    runtime().log().info("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void ADManager::HandleRewardedAdOpening(RewardedAd&) {
    runtime().log().info("HandleRewardedAdOpening event received");
}

void ADManager::HandleRewardedAdFailedToShow(RewardedAd&, const AdError& error) {
    runtime().log().info("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void ADManager::HandleUserEarnedReward(RewardedAd&, const Reward& reward) {
    // Always the game's own reward, whatever the network grants; only one of the two scenes
    // is loaded at a time, so one of these takes it.
    if (Controller* c = Controller::instance.get()) c->BuyGemsWithRealMoney(kRewardGems);
    if (MainMenuManager* m = MainMenuManager::instance.get()) m->BuyGemsWithRealMoney(kRewardGems);
    runtime().log().info("HandleRewardedAdRewarded event received for " + decimal(reward.amount) + " " +
                         reward.type);
}

void ADManager::HandleRewardedAdClosed(RewardedAd&) {
    RequestRewardBasedVideo();
    runtime().log().info("HandleRewardedAdClosed event received");
}

}  // namespace spin
