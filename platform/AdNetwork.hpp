#pragma once
// What an advert network implements to stand behind the advert layer (Ads.hpp). The layer
// keeps the adverts' states and the game's handlers; a network only fetches, draws and
// reports, by advert id.
//
// The layer calls a network on the main thread only. A network reports through
// AdNetworkEvents from any thread it likes: the layer hands each report over to the main
// thread and delivers it at the next frame's step 2, in the order the reports were made.
// Reports about an id the layer has forgotten are dropped there.
//
//   call           when                                     a network answers with
//   initialize()   once, at the game's first initialisation initialized(status)
//   load(unit)     once per advert                          loaded | failedToLoad
//   show(id)       interstitials and videos: only once      opening, then closed (a video may
//                  they reported loaded; banners: any       report earnedReward in between),
//                  time, meaning "as soon as loaded"        or failedToShow
//   hide(id)       banners                                  nothing
//   destroy(id)    the game dropped or destroyed it         nothing more about that id
//
// A banner reports opening and closed when the player opens it into a full-screen page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Ads.hpp"

namespace spin {

class Runtime;

using AdId = uint64_t;

enum class AdFormat { Banner, Interstitial, Rewarded };

// "banner", "interstitial", "rewarded video", for log lines and messages.
constexpr std::string_view nameOf(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded video";
    }
    return "advert";
}

struct AdUnit {
    AdId id = 0;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdPosition position = AdPosition::Bottom;  // banners
};

// Thread-safe.
class AdNetworkEvents {
public:
    virtual ~AdNetworkEvents() = default;
    virtual void initialized(InitializationStatus status) = 0;
    virtual void loaded(AdId id) = 0;
    virtual void failedToLoad(AdId id, AdError error) = 0;
    virtual void opening(AdId id) = 0;
    virtual void failedToShow(AdId id, AdError error) = 0;
    virtual void earnedReward(AdId id, Reward reward) = 0;
    virtual void closed(AdId id) = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize() = 0;
    virtual void load(const AdUnit& unit) = 0;
    virtual void show(AdId id) = 0;
    virtual void hide(AdId id) = 0;
    virtual void destroy(AdId id) = 0;
    // Main thread: the bands its banners on screen cover (Ads::bannerBand).
    virtual BannerBand bannerBand() const { return {}; }
};

// Makes the network when the engine starts. It may keep both references for its life, and
// must not create scene objects before the layer first calls it.
using AdNetworkFactory = std::function<std::unique_ptr<AdNetwork>(Runtime& runtime, AdNetworkEvents& events)>;

}  // namespace spin
