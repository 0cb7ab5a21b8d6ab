#pragma once
// The advert layer behind platform/Ads.hpp: the adverts' states and events on the main
// thread, over one network (platform/AdNetwork.hpp) that may report from any thread.
//
// Each advert moves through these states; reports that do not fit the state are dropped
// (and logged), so a confused network can neither credit a reward twice nor leave the
// game paused:
//
//   state     report or call        becomes    and
//   new       load()                loading    the network is asked
//   loading   loaded                loaded     onLoaded
//   loading   failedToLoad          failed     onFailedToLoad
//   loaded    show()                showing    the network is asked (interstitial, video)
//   showing   opening               open       onOpening; the game is paused
//   showing   failedToShow          loaded     onFailedToShow (videos); it may be shown later
//   open      earnedReward          open       onUserEarnedReward, once
//   open      closed                used       onClosed; the game is given back
//   other     show()                (same)     logged; a video reports failedToShow
//
// A banner stays loaded while it is shown and hidden; opening and closed pause and give
// back the game as above. Destroying an advert, or dropping the last hold on one that is
// not on screen, tells the network to forget it.
#include <functional>
#include <memory>

#include "platform/AdNetwork.hpp"
#include "platform/Ads.hpp"

namespace spin {

class Log;
class MainThread;

class AdLayer final : public Ads {
public:
    // `fullScreen` hears true when the first full-screen advert opens and false when the last
    // one closes.
    AdLayer(MainThread& mainThread, Log& log, std::function<void(bool open)> fullScreen);
    ~AdLayer() override;
    AdLayer(const AdLayer&) = delete;
    AdLayer& operator=(const AdLayer&) = delete;

    // Where the network reports; thread-safe, lives as long as the layer.
    AdNetworkEvents& events();
    // The network behind the layer, set once before the game first uses the layer.
    void attach(std::unique_ptr<AdNetwork> network);

    void initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<BannerView> createBanner(std::string unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId) override;
    std::shared_ptr<RewardedAd> createRewarded(std::string unitId) override;
    BannerBand bannerBand() const override;

    // True while a full-screen advert is open.
    bool fullScreenOpen() const;

    struct Core;
    class Sink;

private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<AdNetwork> network_;
};

}  // namespace spin
